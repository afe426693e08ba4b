// The program's icon, drawn at any square size.
#pragma once

#include <QImage>

namespace velt {

QImage drawIcon(int size);

// The sizes the icon theme gets (hicolor/<n>x<n>/apps/veltconfig.png).
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

}  // namespace velt
