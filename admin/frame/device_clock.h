// The Clock page's device clock; the rules of the clock line live in the core.
#pragma once

#include "settings/device_clock_rules.h"
