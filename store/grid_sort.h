#pragma once
// The one sort of a Grid's rows. It lives beside the store's number readers because a numeric column is
// read the way the store reads numbers.
#include "platform/base/grid.h"

namespace kelto {

// Stable top-down merge sort of the data rows (below fixed_rows) by column `col`. Numeric: keys read as
// real numbers, a non-number counting 0; text: byte order. Equal keys keep their order in both directions.
void SortGridAscending(Grid& grid, int col, bool numeric);
void SortGridDescending(Grid& grid, int col, bool numeric);

}  // namespace kelto
