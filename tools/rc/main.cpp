// tarvo-rc: compiles a resource script, or a module definition file, into C++.
//
//   tarvo-rc SCRIPT -o OUT.cpp --symbol NAME [--namespace NS] [-I DIR]... [--depfile FILE]
//   tarvo-rc --deps SCRIPT [-I DIR]...
//   tarvo-rc --def FILE.def -o OUT.cpp --symbol NAME [--namespace NS]
//            [--resources SYMBOL] [--exports-header HEADER]
//
// Exit codes: 0 success, 1 a fault in the input (reported as FILE:LINE: message)
// or an output that cannot be written (output goes only to regular files, or
// through a link to one), 2 a bad command line (an input that is not a regular
// file of at most 16 MiB included).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "files.h"
#include "rc.h"

namespace {

constexpr int ExitInput = 1;
constexpr int ExitUsage = 2;

const char UsageText[] =
    "usage: tarvo-rc SCRIPT -o OUT.cpp --symbol NAME [--namespace NS] [-I DIR]... [--depfile FILE]\n"
    "       tarvo-rc --deps SCRIPT [-I DIR]...\n"
    "       tarvo-rc --def FILE.def -o OUT.cpp --symbol NAME [--namespace NS]\n"
    "                [--resources SYMBOL] [--exports-header HEADER]\n";

struct CommandLine {
    std::string input;
    std::string output;
    std::string symbol;
    std::string nameSpace;
    std::string depfile;
    std::string resources;
    std::string exportsHeader;
    std::vector<std::string> includeDirs;
    bool listDeps = false;
    bool def = false;
};

int Usage(const std::string& problem) {
    std::cerr << "tarvo-rc: " << problem << "\n" << UsageText;
    return ExitUsage;
}

// The output goes only to a regular file (or the file a link points at); see
// rc::WriteRegularFile.
bool WriteOutput(const std::string& path, const std::string& contents) {
    std::string reason;
    if (rc::WriteRegularFile(path, contents, reason)) return true;
    std::cerr << "tarvo-rc: cannot write '" << path << "': " << reason << "\n";
    return false;
}

// The input named on the command line must be a regular file of a sane size;
// anything else is a bad command line. A missing one is reported by the compiler.
bool InputReadable(const std::string& path) {
    std::string contents, reason;
    if (rc::ReadRegularFile(path, contents, reason) != rc::ReadStatus::Refused) return true;
    std::cerr << "tarvo-rc: cannot read '" << path << "': " << reason << "\n";
    return false;
}

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

int RunScript(const CommandLine& line) {
    rc::ScriptOptions options;
    options.includeDirs = line.includeDirs;
    rc::CompiledScript script;
    std::string error;
    if (!rc::CompileScriptFile(line.input, options, script, error)) {
        std::cerr << error << "\n";
        return ExitInput;
    }
    if (line.listDeps) {
        for (const std::string& dependency : script.dependencies) std::cout << dependency << "\n";
        return 0;
    }
    rc::EmitOptions emit;
    emit.symbol = line.symbol;
    emit.nameSpace = line.nameSpace;
    emit.sourceName = BaseName(line.input);
    if (!WriteOutput(line.output, rc::EmitResourceTable(script, emit))) return ExitInput;
    if (!line.depfile.empty()) {
        std::vector<std::string> dependencies{std::filesystem::absolute(line.input).lexically_normal().string()};
        for (const std::string& dependency : script.dependencies) {
            dependencies.push_back(std::filesystem::absolute(dependency).lexically_normal().string());
        }
        std::string target = std::filesystem::absolute(line.output).lexically_normal().string();
        if (!WriteOutput(line.depfile, rc::EmitDepfile(target, dependencies))) return ExitInput;
    }
    return 0;
}

int RunDef(const CommandLine& line) {
    rc::ModuleDefinitionFile def;
    std::string error;
    if (!rc::ParseModuleDefinitionFile(line.input, def, error)) {
        std::cerr << error << "\n";
        return ExitInput;
    }
    rc::DefEmitOptions emit;
    emit.symbol = line.symbol;
    emit.nameSpace = line.nameSpace;
    emit.resourcesSymbol = line.resources;
    emit.exportsHeader = line.exportsHeader;
    emit.sourceName = BaseName(line.input);
    if (!WriteOutput(line.output, rc::EmitModuleDefinition(def, emit))) return ExitInput;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        bool ok = true;
        if (arg == "-h" || arg == "--help") {
            std::cout << UsageText;
            return 0;
        } else if (arg == "-o") {
            ok = value(line.output);
        } else if (arg == "--symbol") {
            ok = value(line.symbol);
        } else if (arg == "--namespace") {
            ok = value(line.nameSpace);
        } else if (arg == "--depfile") {
            ok = value(line.depfile);
        } else if (arg == "--resources") {
            ok = value(line.resources);
        } else if (arg == "--exports-header") {
            ok = value(line.exportsHeader);
        } else if (arg == "--deps") {
            line.listDeps = true;
        } else if (arg == "--def") {
            line.def = true;
        } else if (arg == "-I") {
            std::string dir;
            ok = value(dir);
            line.includeDirs.push_back(dir);
        } else if (arg.rfind("-I", 0) == 0) {
            line.includeDirs.push_back(arg.substr(2));
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else if (line.input.empty()) {
            line.input = arg;
        } else {
            return Usage("more than one input file");
        }
        if (!ok) return Usage("option '" + arg + "' needs a value");
    }

    if (line.input.empty()) return Usage("no input file");
    if (!InputReadable(line.input)) return ExitUsage;
    if (line.listDeps) {
        if (line.def) return Usage("--deps lists the files of a resource script, not of a module definition");
        return RunScript(line);
    }
    if (line.output.empty()) return Usage("no output file (-o)");
    if (!rc::IsCppName(line.symbol, false)) return Usage("--symbol needs a C++ name");
    if (!line.nameSpace.empty() && !rc::IsCppName(line.nameSpace, true)) return Usage("--namespace needs a C++ name");
    if (line.def) {
        if (!line.depfile.empty()) return Usage("--depfile is for resource scripts");
        std::string resources = line.resources.rfind("::", 0) == 0 ? line.resources.substr(2) : line.resources;
        if (!line.resources.empty() && !rc::IsCppName(resources, true)) return Usage("--resources needs a C++ name");
        return RunDef(line);
    }
    if (!line.resources.empty() || !line.exportsHeader.empty()) {
        return Usage("--resources and --exports-header go with --def");
    }
    return RunScript(line);
}
