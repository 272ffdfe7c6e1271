// What the recipes' twins share: the application helpers by their short names.
#ifndef CSX_COOKBOOK_STEP_H
#define CSX_COOKBOOK_STEP_H

#include "cookbook/app.h"
#include "cookbook/recipes.h"

namespace cookbook {
using app::check;
using app::num;
using app::run;
using app::str;
} // namespace cookbook

#endif
