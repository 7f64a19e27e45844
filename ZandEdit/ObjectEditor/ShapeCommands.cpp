/*
 * Keeps a fixed table from command number to shape operation: registration fills a row, the lookup
 * reads it, and the greying step walks the table for empty rows. Greying never enables a command
 * again, so operations should be registered before the dialog is greyed.
 */
#include "ZandEdit/ObjectEditor/ShapeCommands.h"

#include <iterator>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"

namespace edit {

namespace {

struct Registration {
    int32_t command;
    ShapeCommand run;
};

Registration gCommands[] = {
    {kCmdMaterial, nullptr},       {kCmdCutOut, nullptr},        {kCmdNewShape, nullptr},
    {kCmdDeleteShape, nullptr},    {kCmdModify, nullptr},        {kCmdDeleteActive, nullptr},
    {kCmdSplit, nullptr},          {kCmdMaterialActive, nullptr}, {kCmdMaterialAll, nullptr},
    {kCmdCutOutsActive, nullptr},  {kCmdCutOutsAll, nullptr},    {kCmdBumpsActive, nullptr},
    {kCmdBumpsAll, nullptr},       {kCmdExtrude, nullptr},       {kCmdChangeType, nullptr},
    {kCmdCSGMode, nullptr},
};

Registration* Find(int32_t command)
{
    for (Registration& r : gCommands)
        if (r.command == command)
            return &r;
    return nullptr;
}

} // namespace

// A command without a row in the table is ignored silently.
void RegisterShapeCommand(int32_t command, ShapeCommand run)
{
    if (Registration* r = Find(command))
        r->run = run;
}

// Null means either an unknown command or a row still empty.
ShapeCommand RegisteredShapeCommand(int32_t command)
{
    const Registration* r = Find(command);
    return r ? r->run : nullptr;
}

void DisableMissingShapeCommands(diag::DiagInfo* dialog)
{
    for (const Registration& r : gCommands)
        if (!r.run)
            diag::BDisable(dialog, r.command);
}

} // namespace edit
