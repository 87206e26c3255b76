/*
 * Streams a picture path as plain text, fixed or owned alike.
 */
#include "equipment/picture_path.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const PicturePath& p) {
  return os << p.view();
}
