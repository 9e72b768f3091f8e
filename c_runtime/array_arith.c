#include "runtime_internal.h"
