#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace i18n {

// The plural rule of a catalogue: the C expression of a gettext "Plural-Forms" header
// ("nplurals=2; plural=(n != 1);"), which maps a count to the index of the form to use. The
// expression may use n, whole numbers, ! % * / + - < > <= >= == != && || ?: and parentheses.
class PluralRule {
public:
    // English's rule: one form for 1, the other for every other count.
    PluralRule();
    ~PluralRule();
    PluralRule(const PluralRule&);
    PluralRule& operator=(const PluralRule&);
    PluralRule(PluralRule&&) noexcept;
    PluralRule& operator=(PluralRule&&) noexcept;

    // The rule of a "Plural-Forms" header value; none when it does not parse.
    static std::optional<PluralRule> parse(std::string_view header);

    int forms() const { return forms_; }
    // The form for `count`, always within 0..forms()-1.
    int formFor(std::int64_t count) const;

    struct Node;

private:
    int forms_ = 2;
    std::shared_ptr<const Node> expression_;
};

} // namespace i18n
