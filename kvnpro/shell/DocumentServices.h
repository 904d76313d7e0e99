#pragma once
// Small services the document and the shell share.
class CColumnMap;

namespace kvn::shell {

// The event grid's default columns for a file kind (1 reduced edition,
// 2 full): captions, width ratios of the ideal screen width, which are
// shown, and places for the shown ones in the listed order.
void InitDefaultColumnMap(CColumnMap& columns, int fileKind);

}  // namespace kvn::shell
