#pragma once

#include <string>
#include <string_view>

namespace plix {

// The brackets and commas of a JSON array of the tool's --json output, one
// element a line: "[\n{...},\n{...}\n]\n", or "[]\n" without elements.
class JsonArray {
public:
    // Appends what goes before the next element.
    void Next(std::string& out) { out += Separator(); }
    // What goes before the next element, for a writer that places it itself.
    std::string_view Separator();
    // Appends the end of the array.
    void Close(std::string& out) const;

private:
    bool m_empty = true;
};

}  // namespace plix
