#include "startup.h"

#include "application.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStyleFactory>
#include <QTranslator>
#include <X11/Xlib.h>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <netdb.h>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>
#ifdef PAINT_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

const char kUsage[] = QT_TRANSLATE_NOOP(
    "paint", "Usage: paint [OPTION]...\n"
             "A small drawing program: on a 377 by 244 pixel picture you draw freehand with\n"
             "a pencil, or draw lines, filled rectangles and filled ellipses; there are also\n"
             "a text box, an eraser and seven colours. Nothing is loaded or saved.\n"
             "\n"
             "  -h, --help     show this help and exit\n"
             "      --version  show the version and exit\n"
             "\n"
             "Qt's own options, such as -platform NAME, -display DISPLAY and -style STYLE,\n"
             "are accepted too.\n");

// The program's messages in the user's language, also before the application object exists
// (or when it cannot be made).
QString Tr(const char* text) {
    const QString translated = ProgramTranslations().translate("paint", text);
    return translated.isEmpty() ? QString::fromUtf8(text) : translated;
}

void Print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

bool IsOneOf(const char* argument, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (std::strcmp(argument, name) == 0) return true;
    return false;
}

// Qt's own options as Qt 6.4 takes them (QCoreApplication, QGuiApplication, QApplication and
// the xcb platform, each from argv in its constructor): whether the next argument is the
// option's value, whether "-name=value" is taken too, and whether only the X11 platform takes
// it (the others leave it in argv).
struct QtOption {
    const char* name;
    bool takesValue;
    bool equalsForm = false;
    bool x11Only = false;
};
constexpr QtOption kQtOptions[] = {
    {"qmljsdebugger", true, true},
    {"platformpluginpath", true},
    {"platform", true},
    {"platformtheme", true},
    {"qwindowgeometry", true},
    {"qwindowtitle", true},
    {"qwindowicon", true},
    {"geometry", true, false, true},
    {"title", true, false, true},
    {"icon", true, false, true},
    {"plugin", true},
    {"session", true},
    {"style", true, true},
    {"stylesheet", true, true},
    {"display", true, false, true},
    {"name", true, false, true},
    {"visual", true, false, true},
    {"reverse", false},
    {"testability", false},
    {"widgetcount", false},
    {"qdevel", false},
    {"qdebug", false},
    {"nograb", false, false, true},
    {"dograb", false, false, true},
};

// The Qt option an argument names, with one dash or two, and "=value" for those that take
// it so; nothing for any other argument.
const QtOption* QtOptionNamed(const char* argument) {
    if (argument[0] != '-') return nullptr;
    const char* name = argument + (argument[1] == '-' ? 2 : 1);
    const char* equals = std::strchr(name, '=');
    const size_t length = equals ? size_t(equals - name) : std::strlen(name);
    for (const QtOption& option : kQtOptions)
        if (std::strlen(option.name) == length && std::strncmp(name, option.name, length) == 0)
            return option.equalsForm || !equals ? &option : nullptr;
    return nullptr;
}

// The Qt option an argument names with "=value" where Qt takes the value only as the next
// argument ("-platform=xcb"); nothing for any other argument.
const QtOption* QtOptionWithEquals(const char* argument) {
    if (argument[0] != '-' || QtOptionNamed(argument) || !std::strchr(argument, '='))
        return nullptr;
    const std::string name(argument, std::strchr(argument, '=') - argument);
    const QtOption* option = QtOptionNamed(name.c_str());
    return option && option->takesValue ? option : nullptr;
}

// Whether the Qt option at argv[i] has its value: "=value" in the argument itself, or a next
// argument that is not an option of its own; an empty one is none. (-h, --help and --version
// never get here: they are answered first, wherever they stand.)
bool HasValue(int i, int argc, char** argv) {
    if (const char* equals = std::strchr(argv[i], '=')) return equals[1] != '\0';
    return i + 1 < argc && argv[i + 1][0] != '\0' && !QtOptionNamed(argv[i + 1]);
}

void RefuseWith(const char* message, const char* argument) {
    Print(stderr, Tr(message).arg(QString::fromLocal8Bit(argument)));
}

// Refuses an argument that is not ours, saying what it is taken for.
int Refuse(const char* argument) {
    RefuseWith(argument[0] == '-' && argument[1] != '\0'
                   ? QT_TRANSLATE_NOOP(
                         "paint", "paint: \"%1\" is not an option of paint (see paint --help)\n")
                   : QT_TRANSLATE_NOOP("paint", "paint: unknown argument \"%1\"; paint opens no "
                                                "files (see paint --help)\n"),
               argument);
    return 2;
}

int RefuseMissingValue(const char* argument) {
    RefuseWith(
        QT_TRANSLATE_NOOP("paint", "paint: the option \"%1\" needs a value (see paint --help)\n"),
        argument);
    return 2;
}

// "-platform=xcb": Qt takes it for an argument of the program's, and leaves it in argv.
int RefuseEqualsForm(const char* argument) {
    const char* equals = std::strchr(argument, '=');
    if (equals[1] == '\0') return RefuseMissingValue(argument);
    const QString option = QString::fromLocal8Bit(argument, equals - argument);
    Print(stderr, Tr(QT_TRANSLATE_NOOP("paint", "paint: Qt's option \"%1\" takes its value as the "
                                                "next argument: %1 %2 (see paint --help)\n"))
                      .arg(option, QString::fromLocal8Bit(equals + 1)));
    return 2;
}

// A value Qt would pass over with a warning of its own, in English, and open the window as if
// it had not been given (Qt 6.4.2's QApplication: "invalid style override 'NAME' passed,
// ignoring it", QCss::Parser's "Failed to load file"): refused as the platform's is, in the
// user's language. QStyleFactory knows the styles without an application object.
std::optional<int> RejectValue(const QtOption& option, const char* value) {
    const QString given = QString::fromLocal8Bit(value);
    if (std::strcmp(option.name, "style") == 0 &&
        !QStyleFactory::keys().contains(given, Qt::CaseInsensitive)) {
        Print(stderr, Tr(QT_TRANSLATE_NOOP("paint", "paint: cannot use the style \"%1\" named "
                                                    "with -style; name one that is installed "
                                                    "(%2), or leave the option out\n"))
                          .arg(given, QStyleFactory::keys().join(QStringLiteral(", "))));
        return 2;
    }
    if (QFile sheet(given);
        std::strcmp(option.name, "stylesheet") == 0 && !sheet.open(QIODevice::ReadOnly)) {
        Print(stderr, Tr(QT_TRANSLATE_NOOP("paint", "paint: cannot read the style sheet \"%1\" "
                                                    "named with -stylesheet; name a file that is "
                                                    "there and readable, or leave the option "
                                                    "out\n"))
                          .arg(given));
        return 2;
    }
    return std::nullopt;
}

// The value of the Qt option named on the command line (-platform NAME, -display DISPLAY), if
// it is given; the last one counts.
std::string OptionValue(int argc, char** argv, const char* name) {
    std::string value;
    for (int i = 1; i < argc; ++i) {
        const QtOption* option = QtOptionNamed(argv[i]);
        if (!option || !option->takesValue) continue;
        const char* equals = std::strchr(argv[i], '=');
        const char* given = equals ? equals + 1 : i + 1 < argc ? argv[++i] : nullptr;
        if (given && std::strcmp(option->name, name) == 0) value = given;
    }
    return value;
}

// The X display the program opens its window on: -display's, else $DISPLAY.
QString XDisplayName(const std::string& displayArgument) {
    return displayArgument.empty() ? QString::fromLocal8Bit(qgetenv("DISPLAY"))
                                   : QString::fromLocal8Bit(displayArgument.c_str());
}

// The Wayland socket the program connects to, as libwayland finds it: $WAYLAND_DISPLAY
// (wayland-0 when unset) in $XDG_RUNTIME_DIR, unless it is a path of its own.
QString WaylandSocket() {
    QString name = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY"));
    if (name.isEmpty()) name = QStringLiteral("wayland-0");
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    return name.startsWith('/') || runtime.isEmpty() ? name : runtime + '/' + name;
}

// Whether an X server answers at this display now.
bool XServerAnswers(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection =
        xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Standard error while the application object is made, held in a file of its own: libxcb
// writes an X server's refusal there itself ("Authorization required, but no authorization
// protocol specified" and a blank line, before Qt's own failure), which the one line that
// explains the failure says instead. What else is written there meanwhile is passed on after.
struct HeldStandardError {
    int held = -1;  // where standard error goes meanwhile
    int saved = -1; // standard error itself
};
HeldStandardError heldError;

void HoldStandardError() {
    std::fflush(stderr);
    heldError.held = memfd_create("paint-stderr", MFD_CLOEXEC);
    heldError.saved = heldError.held < 0 ? -1 : fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (heldError.saved < 0 || dup2(heldError.held, STDERR_FILENO) < 0) {
        if (heldError.held >= 0) close(heldError.held);
        if (heldError.saved >= 0) close(heldError.saved);
        heldError = {};
    }
#ifdef PAINT_SANITIZED
    // A sanitizer's report, which ends the program, goes where it can be read meanwhile.
    if (heldError.saved >= 0)
        __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t(heldError.saved)));
#endif
}

// What was written to standard error while it was held, from this offset on; read through an
// opening of the file's own, which leaves the writers' offset where it is.
QByteArray HeldSince(qint64 at) {
    QFile held(QStringLiteral("/proc/self/fd/%1").arg(heldError.held));
    if (heldError.held < 0 || !held.open(QIODevice::ReadOnly) || !held.seek(at)) return {};
    return held.readAll();
}

// Standard error back as it was; what was held is passed on, or dropped where the program
// ends with a line of its own.
void ReleaseStandardError(bool passOn) {
    if (heldError.held < 0) return;
    std::fflush(stderr);
    dup2(heldError.saved, STDERR_FILENO);
#ifdef PAINT_SANITIZED
    __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t(STDERR_FILENO)));
#endif
    close(heldError.saved);
    if (passOn) {
        const QByteArray held = HeldSince(0);
        for (qsizetype at = 0, size; at < held.size(); at += size)
            if ((size = write(STDERR_FILENO, held.constData() + at, size_t(held.size() - at))) <= 0)
                break;
    }
    close(heldError.held);
    heldError = {};
}

// Why an X display cannot be had, as far as can be told from outside: its X server refused
// (libxcb writes the reason it gives on standard error, and xcb_connect fails as it does for
// a server that is not there), nothing answers at its socket or port, or its host is not
// known or does not answer. An X server that answers now has no reason to give.
enum class XFailure { Unknown, Refused, NoneThere, Unreachable };
struct XDiagnosis {
    XFailure failure = XFailure::Unknown;
    QString reason; // the server's, when it refused
    QString host;   // the one that cannot be reached
};

// A TCP connection to the host's X port: made, refused (nothing listens), or neither (no
// route, no answer within a few seconds, no such host).
XFailure TcpProbe(const char* host, int display) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + display);
    if (getaddrinfo(host, port.c_str(), &hints, &found) != 0) return XFailure::Unreachable;
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    XFailure failure = XFailure::Unreachable;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        const int fd =
            socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) continue;
        // Linux gives up a connect(2) that has had no answer for the send timeout.
        const timeval wait{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        const int error = connect(fd, address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
        close(fd);
        if (error == 0) return XFailure::Unknown;
        if (error == ECONNREFUSED) failure = XFailure::NoneThere;
    }
    return failure;
}

XDiagnosis DiagnoseXDisplay(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    XDiagnosis diagnosis;
    // A connection of our own, with what libxcb writes meanwhile kept apart.
    const qint64 before = heldError.held >= 0 ? HeldSince(0).size() : -1;
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (answers) return diagnosis;
    if (before >= 0) diagnosis.reason = QString::fromLocal8Bit(HeldSince(before)).trimmed();
    if (!diagnosis.reason.isEmpty()) {
        diagnosis.failure = XFailure::Refused;
        return diagnosis;
    }
    char* host = nullptr;
    int number = 0;
    if (!xcb_parse_display(name.constData(), &host, &number, nullptr)) return diagnosis;
    const std::unique_ptr<char, decltype(&std::free)> hostName(host, std::free);
    // A local display's socket (abstract, or in /tmp/.X11-unix) has nobody listening there, or
    // is not there: libxcb has tried both.
    if (host[0] == '\0' || std::strcmp(host, "unix") == 0 || name.startsWith('/')) {
        diagnosis.failure = XFailure::NoneThere;
        return diagnosis;
    }
    diagnosis.failure = TcpProbe(host, number);
    diagnosis.host = QString::fromLocal8Bit(host);
    return diagnosis;
}

// The connection to the X server broke: one line that says so instead of Qt's, and the end,
// at once (Qt would end the program too, after Xlib's own lines). Before the window is up,
// there is no drawing to lose.
struct DisplayLoss {
    QtMessageHandler previous = nullptr;
    std::string displayArgument;
    bool windowUp = false;
};
DisplayLoss* displayLoss = nullptr;

[[noreturn]] void ExplainDisplayLostAndExit(bool windowUp) {
    ReleaseStandardError(false);
    const QString display = XDisplayName(displayLoss ? displayLoss->displayArgument : "");
    Print(
        stderr,
        (windowUp
             ? Tr(QT_TRANSLATE_NOOP("paint", "paint: the display \"%1\" went away (its X server "
                                             "ended or the connection broke); the drawing is lost "
                                             "and paint ends"))
             : Tr(QT_TRANSLATE_NOOP("paint", "paint: the display \"%1\" went away while paint was "
                                             "starting (its X server ended or the connection "
                                             "broke)")))
                .arg(display) +
            '\n');
    std::_Exit(EXIT_FAILURE);
}

// What Qt said about the display platform while the application object was being made.
struct PlatformMessages {
    QtMessageHandler previous = nullptr;
    QList<std::pair<QtMsgType, QString>> held; // with the category in front, as Qt prints
    QString platform;                          // the plugin Qt could not find or load
    QString display;                           // the X display it could not connect to
    bool noDisplay = false;
    bool noCompositor = false;    // the wayland platform found no compositor at its socket
    std::string platformArgument; // the platform named with -platform, if one was
    std::string displayArgument;  // the X display named with -display, if one was
};
PlatformMessages* watching = nullptr;

// What Qt 6.4.2 says when the display cannot be had, as the explanation reads it: the xcb
// platform's "could not connect to display NAME" (QXcbConnection), QGuiApplication's
// "Could not load the Qt platform plugin "NAME"" / "could not find ... plugin "NAME"" and its
// list of the plugins there are (init_platform). tst_startup's rows for each case fail if
// the wording changes.
namespace qt_wording {
constexpr char kNoDisplay[] = "could not connect to display";
constexpr char kDisplayName[] = "could not connect to display (\\S*)";
constexpr char kPluginName[] = "platform plugin \"([^\"]*)\"";
constexpr char kAvailablePlugins[] = "Available platform plugins are: ([^\\n]*)\\.";
// The wayland platform's word for a socket where no compositor answers (QWaylandDisplay), and
// the xcb platform's for a connection that broke, before Xlib ends the program or Qt does
// (QXcbConnection: "The X11 connection broke (error N)", or ": DESCRIPTION (code N)").
constexpr char kNoCompositor[] = "Failed to create wl_display";
constexpr char kConnectionBroke[] = "The X11 connection broke";
} // namespace qt_wording

QString FirstMatch(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).captured(1);
}

[[noreturn]] void ExplainAndExit(const QString& fatal) {
    const PlatformMessages& seen = *watching;
    QString line;
    if (seen.noDisplay) {
        const QString name =
            seen.display.isEmpty() ? QString::fromLocal8Bit(qgetenv("DISPLAY")) : seen.display;
        const XDiagnosis why = name.isEmpty() ? XDiagnosis{} : DiagnoseXDisplay(name);
        if (name.isEmpty())
            line = Tr(QT_TRANSLATE_NOOP(
                "paint", "paint: there is no display to open the window on (DISPLAY is not set); "
                         "run paint inside a desktop session, or under Xvfb with xvfb-run -a "
                         "paint"));
        else if (why.failure == XFailure::Refused)
            line =
                Tr(QT_TRANSLATE_NOOP("paint", "paint: the display \"%1\" refused the connection "
                                              "(\"%2\"); check that XAUTHORITY names a file that "
                                              "holds the display's key (see xauth list)"))
                    .arg(name, why.reason);
        else if (why.failure == XFailure::NoneThere)
            line = Tr(QT_TRANSLATE_NOOP("paint", "paint: cannot open the display \"%1\": no X "
                                                 "server answers there; run paint inside a "
                                                 "desktop session, or under Xvfb with xvfb-run "
                                                 "-a paint"))
                       .arg(name);
        else if (why.failure == XFailure::Unreachable)
            line = Tr(QT_TRANSLATE_NOOP("paint", "paint: cannot open the display \"%1\": its "
                                                 "host \"%2\" is not known or does not answer; "
                                                 "check the display's name"))
                       .arg(name, why.host);
        else
            line = Tr(QT_TRANSLATE_NOOP("paint", "paint: cannot open the display \"%1\"; run "
                                                 "paint inside a desktop session, or under Xvfb "
                                                 "with xvfb-run -a paint"))
                       .arg(name);
    } else if (seen.noCompositor && seen.platform.startsWith(QLatin1String("wayland"))) {
        line = Tr(QT_TRANSLATE_NOOP("paint",
                                    "paint: no Wayland compositor answers at the socket \"%1\"; "
                                    "run paint inside a desktop session, or open it on X11 "
                                    "with -platform xcb"))
                   .arg(WaylandSocket());
    } else if (seen.platform == QLatin1String("xcb") &&
               !XServerAnswers(XDisplayName(seen.displayArgument))) {
        // The xcb platform had its connection, then lost it before it was made.
        ExplainDisplayLostAndExit(false);
    } else {
        // Of the plugins Qt lists, those a desktop user would choose; the rest are for
        // tests and embedded screens.
        const QStringList available = FirstMatch(fatal, qt_wording::kAvailablePlugins).split(", ");
        QStringList desktop;
        for (const char* plugin : {"xcb", "wayland"})
            if (available.contains(QLatin1String(plugin))) desktop << QLatin1String(plugin);
        const QString platform = seen.platform.isEmpty() ? QStringLiteral("?") : seen.platform;
        const QString installed =
            desktop.isEmpty() ? QString() : " (" + desktop.join(QStringLiteral(", ")) + ')';
        line = seen.platformArgument.empty()
                   ? Tr(QT_TRANSLATE_NOOP(
                            "paint",
                            "paint: cannot use the display platform \"%1\"; set QT_QPA_PLATFORM to "
                            "one that is installed%2, or unset it"))
                         .arg(platform, installed)
                   : Tr(QT_TRANSLATE_NOOP(
                            "paint",
                            "paint: cannot use the display platform \"%1\" named with -platform; "
                            "name one that is installed%2, or leave the option out"))
                         .arg(platform, installed);
    }
    ReleaseStandardError(false);
    Print(stderr, line + '\n');
    std::_Exit(EXIT_FAILURE); // the half-made application object must not be torn down
}

void Watch(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool platform = context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (type == QtFatalMsg) ExplainAndExit(message);
    if (message.contains(QLatin1String(qt_wording::kConnectionBroke)))
        ExplainDisplayLostAndExit(false);
    if (message.startsWith(QLatin1String(qt_wording::kNoCompositor))) {
        watching->noCompositor = true;
        watching->held.append({type, message});
        return;
    }
    if (!platform) return watching->previous(type, context, message);
    if (message.contains(QLatin1String(qt_wording::kNoDisplay))) {
        watching->noDisplay = true;
        watching->display = FirstMatch(message, qt_wording::kDisplayName);
    }
    if (const QString name = FirstMatch(message, qt_wording::kPluginName);
        !name.isEmpty() && watching->platform.isEmpty())
        watching->platform = name;
    watching->held.append({type, QString::fromLatin1(context.category) + ": " + message});
}

} // namespace

std::optional<int> AnswerInformationRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (IsOneOf(argv[i], {"-h", "--help"})) {
            Print(stdout, Tr(kUsage));
            return EXIT_SUCCESS;
        }
        if (IsOneOf(argv[i], {"--version"})) {
            std::puts("paint " PAINT_VERSION);
            return EXIT_SUCCESS;
        }
    }
    return std::nullopt;
}

std::optional<int> RejectArgumentsNotOurs(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QtOption* option = QtOptionNamed(argv[i]);
        if (!option)
            return QtOptionWithEquals(argv[i]) ? RefuseEqualsForm(argv[i]) : Refuse(argv[i]);
        if (!option->takesValue) continue;
        if (!HasValue(i, argc, argv)) return RefuseMissingValue(argv[i]);
        const char* equals = std::strchr(argv[i], '=');
        if (const auto status = RejectValue(*option, equals ? equals + 1 : argv[++i]))
            return status;
    }
    return std::nullopt;
}

std::optional<int> RejectLeftoverArguments(int argc, char** argv) {
    if (argc <= 1) return std::nullopt;
    // What is left has passed RejectArgumentsNotOurs: one of Qt's X11 options (with its value)
    // that another display platform does not take.
    if (const QtOption* option = QtOptionNamed(argv[1]); option && option->x11Only) {
        RefuseWith(QT_TRANSLATE_NOOP("paint", "paint: the option \"%1\" works only on X11; add "
                                              "-platform xcb to use it (see paint --help)\n"),
                   argv[1]);
        return 2;
    }
    return Refuse(argv[1]);
}

DisplayFailureExplainer::DisplayFailureExplainer(int argc, char** argv) {
    watching = new PlatformMessages;
    watching->platformArgument = OptionValue(argc, argv, "platform");
    watching->displayArgument = OptionValue(argc, argv, "display");
    watching->previous = qInstallMessageHandler(Watch);
    HoldStandardError();
}

DisplayFailureExplainer::~DisplayFailureExplainer() {
    ReleaseStandardError(true);
    qInstallMessageHandler(watching->previous);
    for (const auto& [type, text] : watching->held)
        qt_message_output(type, QMessageLogContext(), text);
    delete watching;
    watching = nullptr;
}

namespace {
void WatchDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String(qt_wording::kConnectionBroke)))
        ExplainDisplayLostAndExit(displayLoss->windowUp);
    displayLoss->previous(type, context, message);
}
} // namespace

void ExplainDisplayLoss(int argc, char** argv) {
    displayLoss = new DisplayLoss; // lives as long as the program
    displayLoss->displayArgument = OptionValue(argc, argv, "display");
    displayLoss->previous = qInstallMessageHandler(WatchDisplayLoss);
    // A connection that breaks while Xlib opens it, before the xcb platform has put its own
    // handler in place (which tells through Qt's messages): Xlib would say so in English and
    // end the program.
    XSetIOErrorHandler([](Display*) -> int { ExplainDisplayLostAndExit(false); });
}

void WindowIsUp() {
    if (displayLoss) displayLoss->windowUp = true;
}

// ---------------------------------------------------------------------------------------
// The scale the user's environment asks for (QT_SCALE_FACTOR, QT_FONT_DPI,
// QT_SCREEN_SCALE_FACTORS), which Qt 6.4.2
// takes as it is: at -1 it makes the window 65376 pixels square and never shows it, at 0 or
// 1e9 it shows none and runs on; at 100,000 dpi it lays the window out a thousand times over.
// The desktop's own scale is kept to the screen in windowsystem/scaleguard.*.
namespace {

constexpr double kSmallestScale = 0.5, kLargestScale = 16;

// The whole value as a number, spaces round it allowed, as Qt reads it.
std::optional<double> Number(const QByteArray& value) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

} // namespace

std::optional<int> RejectAbsurdScaleVariables() {
    if (const QByteArray factor = qgetenv("QT_SCALE_FACTOR"); !factor.isEmpty()) {
        const std::optional<double> scale = Number(factor);
        if (!scale || *scale < kSmallestScale || *scale > kLargestScale) {
            Print(stderr,
                  Tr(QT_TRANSLATE_NOOP("paint", "paint: QT_SCALE_FACTOR=\"%1\" is not a scale "
                                                "paint can show its window at; set a number "
                                                "from %2 to %3, or unset it\n"))
                      .arg(QString::fromLocal8Bit(factor))
                      .arg(kSmallestScale)
                      .arg(kLargestScale));
            return 2;
        }
    }
    if (const QByteArray dpi = qgetenv("QT_FONT_DPI"); !dpi.isEmpty()) {
        const std::optional<double> dots = Number(dpi);
        const double smallest = 96 * kSmallestScale, largest = 96 * kLargestScale;
        if (!dots || *dots != std::floor(*dots) || *dots < smallest || *dots > largest) {
            Print(stderr,
                  Tr(QT_TRANSLATE_NOOP("paint", "paint: QT_FONT_DPI=\"%1\" is not a resolution "
                                                "paint can show its window at; set a whole "
                                                "number of dots per inch from %2 to %3, or "
                                                "unset it\n"))
                      .arg(QString::fromLocal8Bit(dpi))
                      .arg(smallest)
                      .arg(largest));
            return 2;
        }
    }
    // A factor for each screen, by place or by name ("1.5;2", "DP-1=1.5;HDMI-1=2"): each a scale
    // the window must be shown at where that screen is.
    if (const QByteArray factors = qgetenv("QT_SCREEN_SCALE_FACTORS"); !factors.isEmpty()) {
        for (const QByteArray& each : factors.split(';')) {
            if (each.trimmed().isEmpty()) continue;
            const std::optional<double> scale = Number(each.mid(each.indexOf('=') + 1));
            if (scale && *scale >= kSmallestScale && *scale <= kLargestScale) continue;
            Print(stderr, Tr(QT_TRANSLATE_NOOP("paint",
                                               "paint: QT_SCREEN_SCALE_FACTORS=\"%1\" has a "
                                               "scale paint cannot show its window at; set "
                                               "numbers from %2 to %3, or unset it\n"))
                              .arg(QString::fromLocal8Bit(factors))
                              .arg(kSmallestScale)
                              .arg(kLargestScale));
            return 2;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Qt's application object takes the environment's locale, setlocale(LC_ALL, ""), and where its
// character type is not UTF-8 sets LC_CTYPE to NAME.UTF-8 or C.UTF-8 itself; Qt 6.8.2 then
// prints "Detected locale "C" with character encoding "ANSI_X3.4-1968", which is not UTF-8"
// and three lines more (QCoreApplicationPrivate::initLocale, qcoreapplication.cpp); Qt 6.4.2
// printed nothing. What Qt reads for the language is the environment's variables (LC_ALL,
// LC_MESSAGES, LANG, LANGUAGE: qlocale_unix.cpp), not the C library's locale.
namespace {

bool CharacterTypeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

} // namespace

void TakeAUtf8CharacterType() {
    if (!std::setlocale(LC_ALL, "")) {
        // A category names a locale that is not installed (LANG=sk_SK.UTF-8 where only C is):
        // the C library then takes none of them, and Qt's own setlocale(LC_ALL, "") will fail
        // the same way, leaving the character type set here as it is.
        if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
        return;
    }
    if (CharacterTypeIsUtf8()) return;
    // The locale is there but is not UTF-8 (C, POSIX, a Latin-1 one): Qt would take it again,
    // so the environment itself names the UTF-8 character type Qt would switch to. LC_ALL would
    // hide LC_CTYPE: its value goes to each of the other categories instead, which every reader
    // of the environment takes as it took LC_ALL.
    std::string name = std::setlocale(LC_CTYPE, nullptr);
    name = name.substr(0, name.find_first_of(".@")) + ".UTF-8";
    std::string utf8;
    for (const std::string& candidate : {name, std::string("C.UTF-8"), std::string("C.utf8")})
        if (const locale_t locale = newlocale(LC_CTYPE_MASK, candidate.c_str(), nullptr)) {
            freelocale(locale);
            utf8 = candidate;
            break;
        }
    if (utf8.empty()) return; // no UTF-8 locale at all: Qt says so, and rightly
    if (const char* all = std::getenv("LC_ALL"); all && *all) {
        const std::string value = all;
        for (const char* category :
             {"LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
              "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            setenv(category, value.c_str(), 1);
        unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", utf8.c_str(), 1);
    std::setlocale(LC_ALL, "");
}
