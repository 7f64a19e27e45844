/*
 * Holds the one set of option variables and the rows that tie file keys to them. Each row stores
 * the address of a member and, for strings, its buffer size, so a load writes straight into
 * programOptions and a save reads from it. A walk stops at the EndOption row, so each table must
 * finish with one.
 */
#include "model/OptionTables.h"

namespace model {

ProgramOptions programOptions;

// Assigns in place, so the addresses held by the table rows stay valid.
void ResetProgramOptions() { programOptions = ProgramOptions{}; }

namespace {
constexpr ProgramOptions& o = programOptions;
}

const OptionEntry kDefaultTable[] = {
    StringOption("ZandrovaUser", o.zandrovaUser),
    DoubleOption("AspectRatio", &o.aspectRatio),
    EndOption(),
};

const OptionEntry kDefaultFoldersTable[] = {
    StringOption("ScriptPath", o.scriptPath), StringOption("Pictures", o.pictures),
    StringOption("Textures", o.textures),     StringOption("Data", o.data),
    StringOption("DefaultName", o.defaultName), EndOption(),
};

const OptionEntry kSavedDefaultsTable[] = {
    StringOption("DefaultName", o.defaultName),
    StringOption("Data", o.data),
    EndOption(),
};

const OptionEntry kQuinxIncludeTable[] = {
    StringOption("COBPath", o.cobPath),         StringOption("COBName", o.cobName),
    StringOption("VRMLBrowser", o.vrmlBrowser), StringOption("HTMLEditor", o.htmlEditor),
    EndOption(),
};

// The include row makes a walk visit the rows of kQuinxIncludeTable between Conditions and
// ShapeEdit.
const OptionEntry kQuinxTable[] = {
    StringOption("ObjectPath", o.objectPath),
    StringOption("Materials", o.materials),
    StringOption("Bumps", o.bumps),
    StringOption("Conditions", o.conditions),
    IncludeOption(kQuinxIncludeTable),
    LongOption("ShapeEdit", &o.shapeEdit),
    LongOption("GridActive", &o.gridActive),
    DoubleOption("GridMove", &o.gridMove),
    DoubleOption("GridRot", &o.gridRot),
    EndOption(),
};

// GridActive, GridMove and GridRot bind the same variables as in kQuinxTable, so loading either
// table can change them.
const OptionEntry kQuinxModelTable[] = {
    LongOption("GridActive", &o.gridActive), LongOption("Units", &o.units),
    LongOption("ObjectNames", &o.objectNames), DoubleOption("GridMove", &o.gridMove),
    DoubleOption("GridRot", &o.gridRot),     EndOption(),
};

const OptionEntry kConvertTable[] = {
    LongOption("AngleStep", &o.angleStep),
    LongOption("CopyTexture", &o.copyTexture),
    StringOption("ConvertPath", o.convertPath),
    EndOption(),
};

} // namespace model
