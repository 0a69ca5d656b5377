#include "common/check_marks.h"

// Windows draws its controls' marks itself: nothing to tune.
void prefer_rendered_check_marks() {}
