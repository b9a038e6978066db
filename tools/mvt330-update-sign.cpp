// mvt330-update-sign: the publisher's side of the update signature. Makes a key pair, signs a
// program for the update server, and checks a signed file the way the console does.
#include "common/CommandLine.h"
#include "platform/NewFile.h"
#include "update/UpdateSignature.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Heads the message lines of fail() and is handed to the shared option helpers.
constexpr char kProgram[] = "mvt330-update-sign";
// One text serves two outcomes: standard output with status 0 for --help, standard error with
// kUsageExitCode when no command fits. The argument counts tested in main() have to stay in step
// with the forms listed here.
constexpr char kUsage[] = "Usage: mvt330-update-sign keygen SECRET_KEY_FILE\n"
                          "  or:  mvt330-update-sign sign SECRET_KEY_FILE VERSION PROGRAM SIGNED_OUTPUT\n"
                          "  or:  mvt330-update-sign verify PUBLIC_KEY_HEX SIGNED_FILE [INSTALLED_VERSION]\n"
                          "  or:  mvt330-update-sign --help | --version\n"
                          "\n"
                          "Makes the publisher's key pair, signs programs for the update server and checks\n"
                          "signed files the way the console does.\n"
                          "\n"
                          "Commands:\n"
                          "  keygen   writes a new secret key (64 bytes, readable by you only) and prints\n"
                          "           the public key as 64 hex digits, for building the console with\n"
                          "           -DMVT330_UPDATE_PUBLIC_KEY=<those digits>.\n"
                          "  sign     writes PROGRAM followed by its signature trailer, which names the\n"
                          "           release VERSION (1.2.3 or 1.2.3.4, the project's version of that build);\n"
                          "           consoles install only a release newer than their own\n"
                          "           (docs/update-format.md).\n"
                          "  verify   checks a signed file against a public key and prints its release; with\n"
                          "           INSTALLED_VERSION, also whether a console of that version would install\n"
                          "           it.\n"
                          "\n"
                          "Existing files are never overwritten.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help  show this text\n"
                          "  --version   show the version\n"
                          "\n"
                          "Exit status:\n"
                          "  0        the command succeeded (verify: the signature holds)\n"
                          "  1        the command failed; standard error says why\n"
                          "  2        a command line it cannot take\n";

// Prints and also yields exit status 1, so a branch of main() can end in a single return
// statement.
int fail(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

// Replaces whatever bytes held. An empty file is a success with an empty vector, so a caller that
// needs a certain length has to check it. When the file cannot be opened, bytes stays as it was.
bool readAll(const fs::path &path, std::vector<uint8_t> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // istreambuf_iterator takes the raw characters; a formatted read would skip bytes that look
    // like white space, such as 0x20 or 0x0A inside a key.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Turns the outcome of WriteNewFile() into a yes or no plus a sentence for fail(). The sentence is
// set on the named failures and left alone on success.
bool writeNew(const fs::path &path, std::span<const uint8_t> bytes, std::string &why)
{
    switch (WriteNewFile(path, bytes)) {
    case NewFileResult::Written:
        return true;
    case NewFileResult::NotCreated:
    case NewFileResult::ReadOnly: // only a replace reports it
        why = "cannot create " + path.string() + " (it exists, or the folder refuses it)";
        return false;
    case NewFileResult::NotWritten:
        why = "cannot write " + path.string();
        return false;
    }
    // Reached only by a value the switch does not name; why then keeps its earlier content.
    return false;
}

} // namespace

// Options are looked for in all arguments before a command runs, so "keygen --help" prints the
// help and makes no key. A command is then picked by its word and its argument count together:
// "sign" with one argument too few matches nothing and ends at the usage text.
int main(int argc, char **argv)
{
    // The program's own name is dropped, so args[0] is the command and the counts below include
    // it: sign with its four operands makes five.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The first option met decides: "--version --help" shows the version.
    for (const std::string &arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--version")
            return PrintProgramVersion(kProgram);
        if (LooksLikeOption(arg))
            return RefuseUnknownOption(kProgram, arg);
    }
    std::string why;
    // The size is tested first, which keeps args[0] from being read when there are no arguments.
    if (args.size() == 2 && args[0] == "keygen") {
        UpdatePublicKey publicKey;
        UpdateSecretKey secretKey;
        if (!MakeSigningKeys(publicKey, secretKey))
            return fail("the crypto library cannot start");
        ::umask(077); // the secret key is for its owner's eyes only
        // The public key is printed after the secret key is on disk. In the other order a failed
        // write could leave the publisher with a public key whose secret half is lost.
        if (!writeNew(args[1], secretKey, why))
            return fail(why);
        std::printf("%s\n", PublicKeyHex(publicKey).c_str());
        return 0;
    }
    if (args.size() == 5 && args[0] == "sign") {
        std::vector<uint8_t> key, program;
        // Parsed before a file is opened, so a mistyped version costs no reading and leaves no
        // output.
        const auto release = ParseReleaseVersion(args[2]);
        if (!release)
            return fail("the version must be like 1.2.3 (up to four numbers of 0 to 65535), not " + args[2]);
        // The exact length matters beyond the message: the copy into the fixed-size key below has
        // no bound of its own, so a file of 65 bytes has to be turned away here.
        if (!readAll(args[1], key) || key.size() != UpdateSecretKey().size())
            return fail("cannot read a secret key of 64 bytes from " + args[1]);
        if (!readAll(args[3], program))
            return fail("cannot read " + args[3]);
        UpdateSecretKey secretKey;
        std::copy(key.begin(), key.end(), secretKey.begin());
        const auto signedFile = SignProgram(program, *release, secretKey);
        // An empty result is the sign of failure, and returning here keeps an empty output file
        // from being created.
        if (signedFile.empty())
            return fail("the crypto library cannot start");
        if (!writeNew(args[4], signedFile, why))
            return fail(why);
        return 0;
    }
    if ((args.size() == 3 || args.size() == 4) && args[0] == "verify") {
        const auto publicKey = ParsePublicKeyHex(args[1]);
        if (!publicKey)
            return fail("the public key must be 64 hexadecimal digits");
        // Without an installed version every release counts as newer but 0.0.0.0.
        const auto installed = args.size() == 4 ? ParseReleaseVersion(args[3]) : std::optional(ReleaseVersion{});
        // Empty only when a fourth argument was given and could not be parsed; leaving it out
        // yields a filled, all-zero version, which passes.
        if (!installed)
            return fail("the installed version must be like 1.2.3, not " + args[3]);
        // Filled in through the pointer passed below; both the verified and the not-newer messages
        // print it.
        ReleaseVersion release{};
        switch (VerifySignedProgram(args[2], *publicKey, *installed, nullptr, &release)) {
        case SignedFile::Verified:
            std::printf("verified: release %s\n", ReleaseVersionText(release).c_str());
            return 0;
        case SignedFile::Unreadable:
            return fail("cannot read " + args[2]);
        case SignedFile::NoTrailer:
            return fail(args[2] + " carries no signature trailer of the current form (sign it again)");
        // A file can be refused for its age alone: release 1.2.3 checked against an installed
        // 1.2.3 ends here with status 1, and the message names both versions.
        case SignedFile::NotNewer:
            return fail(args[2] + " is release " + ReleaseVersionText(release) + ", not newer than " +
                        ReleaseVersionText(*installed));
        case SignedFile::BadSignature:
            return fail("the signature of " + args[2] + " does not hold for this key");
        // Leaves the switch for the general message below, as a value without a case would.
        case SignedFile::NotWritten:
            break;
        }
        return fail("cannot check " + args[2]);
    }
    // Each command returns inside its own branch, so this is reached with no arguments, an unknown
    // command or a wrong argument count.
    std::fputs(kUsage, stderr);
    return kUsageExitCode;
}
