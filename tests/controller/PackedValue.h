// Reads a field of a packed wire record by value: comparing it through a reference would
// bind to a possibly misaligned address.
#pragma once

namespace packed {

template <typename T>
constexpr T val(T value)
{
    return value;
}

} // namespace packed
