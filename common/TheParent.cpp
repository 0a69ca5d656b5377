/*
 * Holds the single definition of the shared window pointer, null until assigned.
 */
#include "TheParent.h"

wxWindow* TheParent = nullptr;
