/*
 * Maps the consent enums to fixed names, returned as views of string literals that stay valid for
 * the whole run.
 */
#include "platform/consent/ConsentTypes.h"

namespace engine {

std::string_view consentStatusName(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    // Reached for a value outside the enumerators; without a default label, compilers can warn
    // when a new enumerator is left out.
    return "Unknown";
}

std::string_view consentChoiceName(ConsentChoice choice) {
    switch (choice) {
    case ConsentChoice::None:
        return "None";
    case ConsentChoice::Granted:
        return "Granted";
    case ConsentChoice::Denied:
        return "Denied";
    }
    return "None";
}

} // namespace engine
