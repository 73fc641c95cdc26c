/*
 * One flag, cleared by the first separator, picks the opening bracket or comma and the ending.
 */
#include "cli/JsonArray.h"

namespace plix {

std::string_view JsonArray::Separator()
{
    const std::string_view separator = m_empty ? "[\n" : ",\n";
    m_empty = false;
    return separator;
}

void JsonArray::Close(std::string& out) const
{
    out += m_empty ? "[]\n" : "\n]\n";
}

}  // namespace plix
