// Every option table of the program in one, for the options files' seeds and
// target.
#pragma once

#include "model/OptionTables.h"

namespace fuzzing {

inline const model::OptionEntry kAllOptionTables[] = {
    model::IncludeOption(model::kDefaultTable), model::IncludeOption(model::kDefaultFoldersTable),
    model::IncludeOption(model::kQuinxTable),   model::IncludeOption(model::kConvertTable),
    model::EndOption(),
};

} // namespace fuzzing
