/*
 * Writes only the separators; the caller appends each element to the same string.
 */
#include "cli/JsonArray.h"

namespace plix {

void JsonArray::Next(std::string& out)
{
    out += m_empty ? "[\n" : ",\n";
    m_empty = false;
}

void JsonArray::Close(std::string& out) const
{
    out += m_empty ? "[]\n" : "\n]\n";
}

}  // namespace plix
