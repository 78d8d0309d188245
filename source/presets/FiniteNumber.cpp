/*
 * Turns a stored value into a finite double. Text is parsed with std::from_chars, which ignores
 * the locale. Numbers and booleans are converted, and all other kinds of value give none.
 */
#include "FiniteNumber.h"

#include <charconv>
#include <cmath>
#include <string>

std::optional<double> finiteNumber (const juce::var& value)
{
    double number = 0.0;

    if (value.isString())
    {
        const auto text = value.toString().trim().toStdString();
        const char* first = text.data();
        const char* last = first + text.size();
        // from_chars accepts no leading '+', so one is skipped here; "++1" still fails.
        if (first != last && *first == '+')
            ++first;

        const auto [end, error] = std::from_chars (first, last, number);
        // The check end != last rejects trailing text such as "1.5x".
        if (first == last || error != std::errc() || end != last)
            return std::nullopt;
    }
    else if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
    {
        number = (double) value;
    }
    else
    {
        return std::nullopt;
    }

    if (! std::isfinite (number))
        return std::nullopt;
    return number;
}
