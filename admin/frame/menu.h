// Help and about of the administration program.
#pragma once

#include <wx/string.h>

#include "common/help_document.h"

// The product line of the about box (common/about_box.h gives the rest).
#define VARNOCK_PRODUCT_LINE "oVq Administration Software"
