/*
 * Turns typed text into checked values and does the pages' placement arithmetic. The functions
 * keep no state; the number readers trim blanks, check the whole text and store a result only on
 * success, so a caller's last good value survives a bad entry.
 */
#include "tools/core/BatchPageValues.h"

#include "tools/core/OutputName.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string SequenceNameExample(const std::string& prefix, int32_t numberWidth, int32_t outputType)
{
    OutputNameSettings settings;
    settings.mode = kNameBySequence;
    settings.prefix = prefix;
    settings.numberWidth =
        numberWidth < kMinNumberWidth || numberWidth > kMaxNumberWidth ? kMinNumberWidth : numberWidth;
    settings.outputType = outputType;
    // The job's own naming, less the folder it puts in front.
    const std::string path = MakeOutputPath(settings, std::string(), 1);
    // The naming code puts the normalised folder in front, so cutting off that many characters
    // leaves the bare file name.
    return path.substr(NormaliseOutputFolder(settings.folder).size());
}

char ForbiddenPrefixChar(const std::string& prefix)
{
    for (char c : prefix) {
        // Without the unsigned cast, bytes above 0x7F would be negative where char is signed and
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr)
            return c;
    }
    return 0;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without its leading and trailing blanks.
std::string Trimmed(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        first++;
    while (last > first && IsBlank(text[last - 1]))
        last--;
    return text.substr(first, last - first);
}

}  // namespace

bool ReadWholeNumber(const std::string& text, int32_t* value)
{
    const std::string t = Trimmed(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        i++;
    if (i == t.size())
        return false;
    for (size_t j = i; j < t.size(); j++)
        if (t[j] < '0' || t[j] > '9')
            return false;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would be mistaken for a new one.
    errno = 0;
    // Read wider than the result: 3000000000 fits here and is then refused by the 32-bit limits.
    const long long n = std::strtoll(t.c_str(), nullptr, 10);
    if (errno != 0 || n < INT32_MIN || n > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(n);
    return true;
}

bool ReadDecimalNumber(const std::string& text, float* value)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // Rejects text with nothing readable or with something left over. The bound of 3.0e38 lies
    // below the largest float, so the conversion at the end can't overflow.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > 3.0e38)
        return false;
    // strtod also reads hexadecimal and "inf"/"nan" spellings; only digits,
    // a sign, a point and an exponent are a number here.
    for (char c : t)
        if (!std::strchr("0123456789+-.eE", c))
            return false;
    *value = static_cast<float>(d);
    return true;
}

// In a span 0..800, an item of size 100 at distance 10 starts at 10 from the near edge and at 690
// from the far one.
int32_t PlaceFromEdge(int32_t first, int32_t last, int32_t size, int32_t distance, bool fromFarEdge)
{
    return fromFarEdge ? last - size - distance : first + distance;
}

int32_t DraggedDistance(int32_t distance, int32_t delta, bool fromFarEdge)
{
    return fromFarEdge ? distance - delta : distance + delta;
}

float SteppedAngle(float angle, int32_t steps)
{
    // The result stops at the limit and does not wrap: 359.5 plus one step gives 360, not 0.5.
    float result = angle + static_cast<float>(steps);
    if (result > 360.0f)
        result = 360.0f;
    if (result < -360.0f)
        result = -360.0f;
    return result;
}
