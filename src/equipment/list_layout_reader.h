#pragma once
// The short way through an inventory file: a stream laid out exactly as Serializer::Write lays a list
// out (which is how the platform's formatter lays out a list filled by adding entries) is read in one
// pass, straight into items, without the object graph of the general reader.

#include <span>

#include "equipment/item.h"

namespace list_layout {

/// Reads `bytes` into `out` when they follow the layout to the end record. False, with `out` unchanged,
/// at the first byte that departs from it, whether the stream is damaged or only laid out another way:
/// the general reader then decides, with its reason. A list read here is the list the general reader
/// reads from the same bytes: the same entries, fields, sharing and pictures.
bool readWrittenLayout(std::span<const unsigned char> bytes, ItemList& out);

}  // namespace list_layout
