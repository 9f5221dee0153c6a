#pragma once
// A flow list of numbers as a data file writes it, "[0.5, 1, 2]", or a list of such rows,
// "[[-180, 0.1], [0, 0.2]]", read without a node per number: the bulk of an airfoil table is nothing else, and
// a node per number costs many times the number itself. Each text is the scalar as written, trailing spaces
// dropped (a view into the file's text, alive while the callback that receives the table runs).
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

struct NumberTable {
    std::vector<std::string_view> numbers;  // every number, row after row
    std::vector<size_t> rowEnds;            // a list of rows: where each row ends in `numbers`; empty for a flat list

    bool HasRows() const { return !rowEnds.empty(); }
};

}  // namespace engine
