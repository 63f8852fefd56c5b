/*
 * Finds a cylinder's area by an exact-match linear search of the table, or gives 0.
 */
#include "cylindertable.h"

namespace welkor {

float CylinderArea(std::string_view diameterText) {
    for (const CylinderSize& size : kCylinderSizes) {
        if (diameterText == size.key) {
            return size.areaDm2;
        }
    }
    return 0.0f;
}

}  // namespace welkor
