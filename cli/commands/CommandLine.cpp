/*
 * Turns the argument words into one filled-in command, or into a text with an exit status. The
 * parser's options are bound to local variables, the words are checked for what CLI11 would
 * misread, and then CLI11 parses them and fills the locals. What follows settles the rules that
 * span several options, such as whether apply works from a device file or a project file, and
 * copies the chosen options into the result. Nothing here opens a file or touches the bus.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

#include <CLI/CLI.hpp>

#include "cli/base/BusSettings.h"
#include "cli/base/NodeList.h"
#include "cli/commands/CommandLine.h"

namespace cli {

namespace {

// The numbers here repeat the exit_status constants of Cli.h and have to change along with them.
constexpr const char* kFooter = R"(Exit status:
  0    every node holds what the file asks, read back (with --dry-run: every difference printed);
       read: the value was read; write: the node holds the value;
       check: the machine is exactly as the project says; scan: the scan ran, whatever it found
  1    at least one node failed or does not hold it, the device refused, or the bus could not be opened;
       check: a node missing, unexpected, of another device or differing from its DCF
  2    bad usage, a bad file, or a library without what the command needs; nothing was sent
  130  interrupted by Ctrl-C or SIGTERM; the call under way finished, nothing more was written

The slot's bus comes from the library's settings (HALBRIK_SLOT<n>, slots.conf), as for the dialog.
See orvandel-cli(1) for the JSON keys and an example.)";

constexpr const char* kTypes =
    "the type: b, i8 .. i64, u8 .. u64, x8 .. x64 (unsigned, shown in hexadecimal), r32, r64, vs, os, us or d";

constexpr int kMostNets = 999;
constexpr const char* kNetHelp = "the network of the project file: 1 for [Topology] (default), N for [TopologyN]";
constexpr const char* kJobsHelp = "how many nodes are worked at the same time, 1 to 127 (default 8)";

// Leaves `run` unset, which makes RunCli print the text and return this exit status without
// running a command.
CommandLine Text(int exitStatus, std::string text) {
    CommandLine result;
    result.exitStatus = exitStatus;
    result.text = std::move(text);
    return result;
}

// The 2 is the value of exit_status::kUsage.
CommandLine Usage(const std::string& message) {
    return Text(2, "orvandel-cli: " + message + "\nTry 'orvandel-cli --help' for more.\n");
}

// The options the apps know, by the form given ("--dry-run", "-o"): whether each is a flag.
std::map<std::string, bool> OptionForms(const std::vector<CLI::App*>& apps) {
    std::map<std::string, bool> forms;
    for (CLI::App* app : apps) {
        for (const CLI::Option* option : app->get_options()) {
            // CLI11 gives a flag an expected maximum of 0 values, which is what tells it from an
            // option that takes one.
            const bool flag = option->get_expected_max() == 0;
            // CLI11 keeps the names without dashes, so they are put back: the map gets "--dry-run"
            // as true and "-o" as false. Positional arguments have no such names and add nothing.
            // A form used by several commands, such as --eds, shares one entry, so it has to be a
            // flag in all of them or in none.
            for (const std::string& name : option->get_lnames()) forms["--" + name] = flag;
            for (const std::string& name : option->get_snames()) forms["-" + name] = flag;
        }
    }
    return forms;
}

// A name that ends as a device file's does, which apply takes only with nodes.
bool DeviceFileName(const std::string& name) {
    // A name shorter than four characters is kept whole, since size() - 4 would wrap around.
    // "Drive.DCF" gives ".DCF", which is compared as ".dcf".
    std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : name;
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".dcf" || end == ".eds";
}

// A lone "-" and words such as "-3" count as arguments, so a negative VALUE can be written without
// "--" before it.
bool LooksLikeAnOption(const std::string& word) {
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

// What CLI11 would take in a way the user did not mean, found before it parses: a flag given a
// value (its flag syntax turns `--dry-run=false` into no dry run), a word that looks like an
// option but is none (`-leading.dcf`, which would leave the arguments one short), and more
// arguments after `--` than the command takes (the rest would be read as options).
std::optional<std::string> WordsProblem(const std::vector<std::string>& args, const std::vector<CLI::App*>& apps,
                                        const std::map<std::string, size_t>& positionals) {
    const std::map<std::string, bool> forms = OptionForms(apps);
    std::optional<size_t> takes;  // the command's arguments, once the command is seen
    size_t given = 0;
    size_t i = 0;
    for (; i < args.size() && args[i] != "--"; ++i) {
        const std::string& word = args[i];
        if (!LooksLikeAnOption(word)) {
            // The first word that names a command sets how many arguments it takes; words after
            // that are counted. A word before it that names no command is passed over here and
            // left to CLI11.
            if (!takes) {
                if (const auto command = positionals.find(word); command != positionals.end()) takes = command->second;
            } else {
                ++given;
            }
            continue;
        }
        const bool isLong = word.compare(0, 2, "--") == 0;
        const size_t equals = word.find('=');
        // A long name ends before its '=': "--slot=2" gives "--slot", and with no '=' the whole
        // word is the name. A short name is always two characters, so "-oout.dcf" gives "-o".
        const std::string name = isLong ? word.substr(0, equals) : word.substr(0, 2);
        const auto form = forms.find(name);
        if (form == forms.end()) {
            std::string message = word + ": no such option";
            if (!isLong) message += "; an argument that begins with '-' goes after '--'";
            return message;
        }
        const bool flag = form->second;
        if (flag && isLong && equals != std::string::npos) return name + " takes no value";
        // An option's value is the next word unless it is attached.
        const bool attached = isLong ? equals != std::string::npos : word.size() > 2;
        // Skips the option's value, so that it is neither counted as an argument nor tested as an
        // option: in "show --slot 2 5" only the 5 is counted.
        if (!flag && !attached) ++i;
    }
    // When the last word is an option still waiting for its value, i has gone past the end; this
    // test covers that too, and CLI11 reports the missing value.
    if (i < args.size() && takes) {
        const size_t after = args.size() - i - 1;
        // Names the first word too many. In "show 5 -- 6" i is 2, given and after are both 1 and
        // show takes 1, so one word is over and args[4 - 1] is the 6.
        if (given + after > *takes)
            return "unexpected argument " + args[args.size() - (given + after - *takes)] +
                   " (after '--' every word is an argument)";
    }
    return std::nullopt;
}

}  // namespace

// The locals below are handed to CLI11 by reference and are written during parse, so they have to
// live as long as app does.
CommandLine ReadCommandLine(const std::vector<std::string>& args, const std::string& version) {
    CommonOptions common;
    ShowOptions showOptions;
    DumpOptions dumpOptions;
    ApplyOptions applyOptions;
    ReadOptions readOptions;
    WriteOptions writeOptions;
    CheckOptions checkOptions;
    // net, and nodeText below, are bound to options of several commands; that works because
    // exactly one command is parsed in a run.
    int net = 1;
    std::string nodeText;
    // Wider than the fields they end up in, so that the range checks see the number as typed
    // before it is narrowed.
    int slot = 0;
    unsigned kbps = 125;
    unsigned timeout = 200;

    CLI::App app{"Commissions CANopen nodes from their device and project files through the master module's library.", "orvandel-cli"};
    app.set_version_flag("--version", "orvandel-cli " + version);
    app.footer(kFooter);
    // Lets a common option stand after the command, as in "show 5 --slot 2". Subcommands take over
    // this setting and the next one when they are created, so both have to come before the first
    // add_subcommand.
    app.fallthrough();
    // A path such as /tmp/x.dcf is an argument, on Windows too.
    app.allow_windows_style_options(false);
    app.require_subcommand(1, 1);
    app.add_option("--slot", slot, "the master module's slot, 0 to 7 (default 0)")->check(CLI::Range(0, 7));
    // The set makes sure that only one of these eight rates reaches BaudCodeOf.
    app.add_option("--rate", kbps, "the bit rate in kbit/s: 10, 20, 50, 125, 250, 500, 800 or 1000 (default 125)")
        ->check(CLI::IsMember({10u, 20u, 50u, 125u, 250u, 500u, 800u, 1000u}));
    app.add_option("--timeout", timeout, "the SDO time-out in ms of every transfer, 1 to 65535 (default 200)")
        ->check(CLI::Range(1u, 65535u));
    app.add_flag("--json", common.json, "print one JSON document on standard output instead of text");
    app.add_flag("--quiet", common.quiet, "no progress line on a terminal");

    CLI::App* show = app.add_subcommand("show", "the node's PDOs and their detail, as the dialog lists them");
    show->add_option("NODE", nodeText, "the node ID, 1 to 127")->required();
    show->add_option("--eds", showOptions.eds, "an EDS or DCF that names the mapped objects");

    CLI::App* dump = app.add_subcommand("dump", "the node's PDO records as a DCF; with --eds, every object the EDS lists");
    dump->add_option("NODE", nodeText, "the node ID, 1 to 127")->required();
    dump->add_option("--eds", dumpOptions.eds,
                     "an EDS: read every object it lists and write the node's whole configuration as a DCF");
    dump->add_option("-o", dumpOptions.output, "write the DCF to this file instead of standard output");

    CLI::App* apply =
        app.add_subcommand("apply", "give each node the configuration that FILE holds, then read it back");
    apply->add_option("FILE", applyOptions.file,
                      "a DCF or an EDS (CiA 306); without NODES, a project file (nodelist.cpj, CiA 306-3)")
        ->required();
    apply->add_option("NODES", nodeText, "5, 5-20 or 2,4,9-12: node IDs 1 to 127, each at most once");
    apply->add_flag("--dry-run", applyOptions.dryRun, "read and compare only; send no write and no NMT");
    apply->add_flag("--pre-operational", applyOptions.preOperational,
                    "send NMT \"enter pre-operational\" before a node's first write");
    apply->add_flag("--start", applyOptions.start, "send NMT \"start\" last to every node that holds the file");
    apply->add_flag("--store", applyOptions.store, "write \"save\" to 0x1010 sub-index 1 of every node that holds the file");
    apply->add_flag("--ignore-identity", applyOptions.ignoreIdentity,
                    "skip the check of the file's vendor and product numbers against 0x1018");
    // Kept so that the option's count can be asked later: net is 1 both by default and after
    // "--net 1".
    CLI::Option* applyNet = apply->add_option("--net", net, kNetHelp)->check(CLI::Range(1, kMostNets));
    apply->add_option("--jobs", applyOptions.jobs, kJobsHelp)->check(CLI::Range(1u, 127u));

    CLI::App* scan = app.add_subcommand("scan", "list the nodes that answer, with their identity and device name");
    scan->add_option("NODES", nodeText, "the node IDs to ask, as apply takes them (default 1-127)");

    CLI::App* check =
        app.add_subcommand("check", "say whether the machine is as its project file says, without writing anything");
    check->add_option("PROJECT", checkOptions.project, "a project file (nodelist.cpj, CiA 306-3)")->required();
    check->add_option("--net", net, kNetHelp)->check(CLI::Range(1, kMostNets));
    check->add_option("--jobs", checkOptions.jobs, kJobsHelp)->check(CLI::Range(1u, 127u));

    CLI::App* read = app.add_subcommand("read", "one sub-index of a node: its bytes, or its value as a type");
    read->add_option("NODE", nodeText, "the node ID, 1 to 127")->required();
    read->add_option("INDEX[:SUB]", readOptions.address, "in hexadecimal: 1017, 0x1017, 1018:2; SUB 0 when left out")
        ->required();
    CLI::Option* readType = read->add_option("--type", readOptions.type, std::string(kTypes) + "; without a type, the bytes");
    // The type comes from one source only: giving --eds and --type together is a parse error.
    read->add_option("--eds", readOptions.eds, "an EDS or DCF that gives the type and names the object")->excludes(readType);

    CLI::App* write = app.add_subcommand("write", "give one sub-index of a node a value, then read it back");
    write->add_option("NODE", nodeText, "the node ID, 1 to 127")->required();
    write->add_option("INDEX:SUB", writeOptions.address, "in hexadecimal: 1017:0, 0x2000:1; SUB 0 when left out")
        ->required();
    write->add_option("VALUE", writeOptions.value,
                      "as a device file writes it: 500, 0x1F4, -3, 1.5, text; os and d as hexadecimal bytes")
        ->required();
    CLI::Option* writeType = write->add_option("--type", writeOptions.type, kTypes);
    write->add_option("--eds", writeOptions.eds, "an EDS or DCF that gives the type")->excludes(writeType);

    // Has to run before parse, which would already have taken the words the wrong way. The numbers
    // are each command's positional arguments as declared above, 3 for write with NODE, INDEX:SUB
    // and VALUE; an argument added there has to be counted here. A new command has to join both
    // lists.
    if (const std::optional<std::string> problem =
            WordsProblem(args, {&app, show, dump, apply, read, write, scan, check},
                         {{"show", 1}, {"dump", 1}, {"apply", 2}, {"read", 2}, {"write", 3}, {"scan", 1}, {"check", 1}}))
        return Usage(*problem);
    // CLI11's parse of a vector takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CLI11 hands this on to the command that was parsed, so "show --help" gives the help of
        // show.
        return Text(0, app.help());
    } catch (const CLI::CallForAllHelp&) {
        return Text(0, app.help("", CLI::AppFormatMode::All));
    } catch (const CLI::CallForVersion&) {
        return Text(0, "orvandel-cli " + version + "\n");
    } catch (const CLI::ParseError& e) {
        // Help and version requests derive from ParseError too, so their handlers have to stand
        // before this one, or they would end as usage errors.
        return Usage(e.what());
    }

    // The range checks have already held slot to 0 to 7 and timeout to 1 to 65535, so neither cast
    // loses anything.
    common.bus.slot = static_cast<uint8_t>(slot);
    common.bus.kbps = kbps;
    common.bus.baudCode = BaudCodeOf(kbps);
    common.bus.sdoTimeoutMs = static_cast<uint16_t>(timeout);
    CommandLine result;
    result.run = true;
    result.common = common;
    // check takes no node list, so it leaves before nodeText is parsed.
    if (check->parsed()) {
        checkOptions.net = net;
        result.command = checkOptions;
        return result;
    }
    // Without this, "apply drive.dcf" would go on below and be taken for a project file; "apply
    // nodelist.cpj" passes and becomes a ProjectApplyOptions.
    if (apply->parsed() && nodeText.empty() && DeviceFileName(applyOptions.file))
        return Usage("NODES is required with a DCF or EDS (FILE without NODES is a project file)");
    if (apply->parsed() && nodeText.empty()) {
        result.command = ProjectApplyOptions{applyOptions.file, net, applyOptions};
        return result;
    }
    // Asks whether the option was given, not for its value, so "--net 1" is refused with NODES as
    // well.
    if (apply->parsed() && applyNet->count() > 0) return Usage("--net picks a network of a project file, given without NODES");
    // Filled in before the list is parsed, so the default takes the same path as a list that was
    // typed.
    if (scan->parsed() && nodeText.empty()) nodeText = "1-127";
    auto nodes = ParseNodeList(nodeText);
    if (auto* error = std::get_if<std::string>(&nodes)) return Usage(*error);
    const std::vector<uint8_t>& ids = std::get<std::vector<uint8_t>>(nodes);
    if (scan->parsed()) {
        result.command = ScanOptions{ids};
        return result;
    }
    if (apply->parsed()) {
        applyOptions.nodes = ids;
        result.command = applyOptions;
        return result;
    }
    // Only dump, read, write and show get this far. They share the list parser with apply and
    // scan, so "5-6" parses well and is turned down here.
    if (ids.size() != 1) return Usage("NODE is one node ID, 1 to 127");
    if (dump->parsed()) {
        // An empty output stands for standard output, so an -o given with an empty name is told
        // apart by its count.
        if (dumpOptions.output.empty() && dump->count("-o") > 0) return Usage("-o needs a file name");
        dumpOptions.node = ids.front();
        result.command = dumpOptions;
    } else if (read->parsed()) {
        readOptions.node = ids.front();
        result.command = readOptions;
    } else if (write->parsed()) {
        writeOptions.node = ids.front();
        result.command = writeOptions;
    } else {
        // require_subcommand leaves show as the only command still possible.
        showOptions.node = ids.front();
        result.command = showOptions;
    }
    return result;
}

}  // namespace cli
