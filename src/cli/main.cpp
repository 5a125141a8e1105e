// quillwave-cli: the conversion of the desktop window, for batch work.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <optional>
#include <string>

#include "cli/convert_command.h"
#include "cli/dump_command.h"
#include "cli/exit_status.h"
#include "cli/export_command.h"
#include "cli/help_format.h"
#include "cli/plot_command.h"
#include "cli/process_guard.h"
#include "cli/render_command.h"
#include "cli/score_command.h"
#include "cli/standard_output.h"
#include "cli/texts.h"
#include "platform/version.h"

using namespace quillwave;

namespace {

// The one command chosen runs; the others answer that they were not. Memory that runs out
// anywhere in it ends it with one line, as a conversion's does.
int runChosen(cli::ConvertCommand& convert, const cli::DumpCommand& dump, const cli::ExportCommand& exportCommand,
              const cli::RenderCommand& render, const cli::PlotCommand& plot, const cli::ScoreCommand& score)
{
    try {
        std::optional<int> status = convert.run();
        status = status ? status : dump.run();
        status = status ? status : exportCommand.run();
        status = status ? status : render.run();
        status = status ? status : plot.run();
        status = status ? status : score.run();
        return status.value_or(cli::kUsageError);
    } catch (const std::bad_alloc&) {
        std::fputs(cli::texts::noMemory(cli::subject()).c_str(), stderr);
        return cli::kFailure;
    } catch (const std::length_error&) {
        std::fputs(cli::texts::noMemory(cli::subject()).c_str(), stderr);
        return cli::kFailure;
    } catch (const std::exception& e) {
        std::fputs(cli::texts::unexpected(cli::subject(), e.what()).c_str(), stderr);
        return cli::kFailure;
    }
}

} // namespace

int main(int argc, char** argv)
{
    cli::guardProcess();
    // The name shown in usage lines is the program's, not the path it was started by.
    CLI::App app{"Quillwave: turns a WAVE recording into six-voice tone parameters (.dat)", "quillwave-cli"};
    app.set_version_flag("-V,--version", std::string("quillwave-cli ") + kVersion, "show the version and exit");
    // Before the commands are added: each takes the help option over as it stands.
    app.set_help_flag("-h,--help", "show this help and exit");
    app.require_subcommand(1);
    app.formatter(cli::helpFormatter("quillwave-cli COMMAND [options] FILE...\nquillwave-cli --version | --help"));
    app.footer("Run 'quillwave-cli COMMAND --help' for a command's options and examples.\n"
               "\n"
               "Examples:\n"
               "  quillwave-cli convert song.wav            writes song.dat\n"
               "  quillwave-cli dump song.dat --count 5     the first five frames\n"
               "  quillwave-cli export song.dat --format json -o song.json");

    cli::ConvertCommand convert(app);
    const cli::DumpCommand dump(app);
    const cli::ExportCommand exportCommand(app);
    const cli::RenderCommand render(app);
    const cli::PlotCommand plot(app);
    const cli::ScoreCommand score(app);
    for (CLI::App* command : app.get_subcommands({}))
        command->group("Commands");

    // The command is the first word that is not an option (the program's own options take no
    // value); a word that names none is said back, with the commands there are.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] == '-')
            continue;
        if (app.get_subcommands([&word](CLI::App* command) { return command->get_name() == word; }).empty()) {
            std::string names;
            for (const CLI::App* command : app.get_subcommands({}))
                names += (names.empty() ? "" : ", ") + command->get_name();
            std::cerr << "quillwave-cli: unknown command '" << word << "' (commands: " << names << ")\n"
                      << "Run with --help for more information." << std::endl;
            return cli::kUsageError;
        }
        break;
    }

    try {
        app.parse(argc, argv);
        convert.checkUsage();
        exportCommand.checkUsage();
        render.checkUsage();
        score.checkUsage();
    } catch (const CLI::CallForHelp& e) {
        return cli::finishStandardOutput(app.exit(e));
    } catch (const CLI::CallForAllHelp& e) {
        return cli::finishStandardOutput(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        return cli::finishStandardOutput(app.exit(e));
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return cli::kUsageError;
    }

    return cli::finishStandardOutput(runChosen(convert, dump, exportCommand, render, plot, score));
}
