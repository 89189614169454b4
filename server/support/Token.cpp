/*
 * Makes tokens from OpenSSL's random generator and hashes texts with SHA-256, both returned as
 * lowercase hex; a failing OpenSSL call throws instead of giving a result.
 */
#include "server/support/Token.h"

#include <array>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace server {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0xa7 becomes "a7", and a small byte keeps its leading zero.
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0xf];
    }
    return text;
}

} // namespace

std::string Token::Generate() {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("the system's random generator failed");
    return hex(bytes.data(), bytes.size());
}

std::string Token::Hash(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    // The buffer fits the largest digest, so just the size bytes written are used: 32 for SHA-256.
    return hex(digest.data(), size);
}

} // namespace server
