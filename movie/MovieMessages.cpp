#include "movie/MovieMessages.h"

#include "common/NumberText.h"

namespace plix::MovieMessages {

std::string ReadFailureText(int code)
{
    return "Error " + TrimmedNumberText(code) + " when trying to read file";
}

std::string WriteFailureText(int code)
{
    return "Error " + TrimmedNumberText(code) + " when writing to the file";
}

std::string MovieLengthText(std::int32_t frames)
{
    return "Movie Length: " + NumberText(frames) + " frames";
}

}  // namespace plix::MovieMessages
