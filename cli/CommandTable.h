#pragma once

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"

#include <QStringList>
#include <span>
#include <string>

namespace plix {

// One subcommand of the batch tool.
struct Subcommand {
    const char* name;
    // Its lines in the tool's usage text; empty when another row's lines name it.
    const char* usage;
    // `arguments` start with the subcommand's name; returns the exit status.
    int (*run)(const CommandContext& context, const QStringList& arguments);
    // The status of a run whose output could not all be written.
    int writeFailed = ExitStatus::kRefused;
};

// Every subcommand, in the order the usage text lists them.
std::span<const Subcommand> Subcommands();

// The subcommand called `name`; null when there is none.
const Subcommand* FindSubcommand(const std::string& name);

}  // namespace plix
