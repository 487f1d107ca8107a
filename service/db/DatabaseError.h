#pragma once

#include <stdexcept>

// A failed statement. The router turns it into a 500 answer; the details stay out of the answer.
class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
