#pragma once
#include "core/AppError.h"

namespace picbasket {

// A file the user can write or change by hand (an image basket, a task basket,
// the setup) holds what the program cannot take, or cannot be read: input, not a
// fault of the program. The error tail (core/ErrorHandler.h) tells it in a message
// box, in its own words, and never in the error report; a reader that has more to
// say (what was kept) catches it first.
class InputError : public AppError {
public:
    using AppError::AppError;
};

// Throws InputError with the given words, which name the file and what is wrong.
[[noreturn]] inline void raiseInputError(int32_t number, const QString& description) {
    throw InputError(number, description);
}

} // namespace picbasket
