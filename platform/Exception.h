// The run-time library's base error: carries a message text (UTF-8) to the error display.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) { }
};
