// inventory-bench: makes or reuses the generated hospital on SQLite and/or PostgreSQL, runs the
// named cases several times and prints, per case and engine, the program's time, the bare
// statements' time and their ratio (medians of the runs).
#include "Bench.h"
#include "Hospital.h"
#include "MemoryCases.h"

#include "AppError.h"
#include "Heap.h"
#include "Settings.h"
#include "startup/modInventory.h"
#include "ui/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>

namespace bench {

// Holds the timed cases in a function-local static, so the vector is built on the first call. A
// Registrar constructed before main can add to it whatever the order in which static objects are
// initialised.
std::vector<Case>& registry()
{
    static std::vector<Case> cases;
    return cases;
}

Registrar::Registrar(std::vector<Case> cases)
{
    // Taking the vector by value lets its elements be moved out here. main later keeps pointers to
    // elements of the registry, so nothing may be added once those pointers are collected: a
    // push_back can reallocate and leave them dangling.
    for (Case& c : cases) registry().push_back(std::move(c));
}

// Steps that add to the generated hospital, kept in a function-local static for the same reason as
// the cases. main calls each of them once per engine, logged in, before the timed cases get their
// copy.
std::vector<std::function<void(Env&)>>& hospitalAdditions()
{
    static std::vector<std::function<void(Env&)>> additions;
    return additions;
}

AdditionRegistrar::AdditionRegistrar(std::function<void(Env&)> add)
{
    hospitalAdditions().push_back(std::move(add));
}

} // namespace bench

namespace {

// Printed by --help and after each message of fail(). It leaves out --memory-case, which the
// --memory run passes to its own child processes.
const char* kUsage =
    "usage: inventory-bench [--sqlite PATH] [--pg \"host=... port=... user=...\"] [--pg-db NAME]\n"
    "                       [--cases NAME,NAME] [--repeat N] [--items N] [--locations N] [--list] [--keep] [--cpu]\n"
    "                       [--memory] [--help]\n"
    "\n"
    "  --sqlite PATH     the SQLite database of the generated hospital (made when missing)\n"
    "  --pg CONNINFO     a PostgreSQL server; the hospital lives in database inventory_bench\n"
    "                    (--pg-db or dbname= name another), made when missing\n"
    "  --cases           the cases to run (default: all; --list names them)\n"
    "  --repeat N        runs of each case (default 5); the medians are printed\n"
    "  --items, --locations   size of a hospital made now (default 50000 and 30)\n"
    "  --keep            keep the work folder (the files the cases write) and print its path\n"
    "  --cpu             time the process's CPU (user and system, all its threads) instead of the\n"
    "                    clock: on a loaded machine the measure of SQLite work, which runs in the\n"
    "                    process (a PostgreSQL server's own work is then left out)\n"
    "  --memory          instead of times, the peak memory per listed row of the memory cases\n"
    "                    (ItemMasterListAll, StockListingPdf), each in a process of its own\n"
    "  --list            name the cases, with the reason of those not judged by their ratio\n"
    "  --help            print this usage\n";

// Reports a problem that ends the whole run. The returned 2 becomes the exit code, which tells it
// apart from 1, the code for cases that failed while others ran.
int fail(const QString& message)
{
    std::cerr << "inventory-bench: " << message.toStdString() << "\n" << kUsage;
    return 2;
}

// Fills info from space-separated key=value parts over the defaults set first, so an empty text
// gives inventory_bench on localhost. Values cannot hold spaces, since there is no quoting. On
// false, error is set and info may be partly filled.
bool parsePg(const QString& text, db::ConnectionInfo& info, QString& error)
{
    info = db::ConnectionInfo();
    info.engine = db::Engine::PostgreSQL;
    info.host = QStringLiteral("localhost");
    info.database = QStringLiteral("inventory_bench");
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The value runs from the first '=' to the end of the part, so later '=' signs stay in it:
        // password=a=b gives the key password and the value a=b.
        const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host")) info.host = value;
        else if (key == QLatin1String("port")) info.port = value.toInt();
        else if (key == QLatin1String("user")) info.user = value;
        else if (key == QLatin1String("dbname")) info.database = value;
        else if (key == QLatin1String("password")) info.password = value;
        else { error = QStringLiteral("--pg: unknown key %1").arg(key); return false; }
    }
    return true;
}

// Sorts its own copy, leaving the caller's runs in order. The vector must not be empty; main
// ensures this by refusing a repeat below 1. Five runs give the element at index 2, four runs the
// mean of those at 1 and 2.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds of the clock, or of the process's CPU time.
double now(bool cpu)
{
    timespec t{};
    clock_gettime(cpu ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &t);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000000 ns give 2500. The
    // monotonic clock has no meaningful zero, so only the difference of two readings with the same
    // flag is of use.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Each timed side run through functions of its own, never inlined and never left by a jump into the
// case (the empty statement after each call), so that a profile can be cut at each side's run.
// Callgrind takes one of its triggers per function, so the cut is made on two: each side's
// function clears the counts on entry and the side's call within it writes them out on return:
//     valgrind --tool=callgrind --zero-before='*run*Side*' --dump-after='*timedSide*' inventory-bench ...
// writes each run of each side to a file of its own (parts 1, 3, 5 ... the program's side, 2, 4,
// 6 ... the bare side), whose only root is runProgramSide or runBareSide.
[[gnu::noinline]] void timedSide(const std::function<void(bench::Env&)>& side, bench::Env& env)
{
    side(env);
    asm volatile("");
}

[[gnu::noinline]] void runProgramSide(const bench::Case& c, bench::Env& env)
{
    timedSide(c.project, env);
    asm volatile("");
}

[[gnu::noinline]] void runBareSide(const bench::Case& c, bench::Env& env)
{
    timedSide(c.bare, env);
    asm volatile("");
}

// The machine's load over the last minute, printed with each case's figures: timings taken beside
// other work swing with it.
double loadAverage()
{
    double load[1] = {0};
    // getloadavg returns how many samples it filled in, so anything but 1 means the load is not
    // known, and the row then shows -1.0.
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Puts the database of env.info into the Login settings. main calls it before each env.login(),
// and again after the hospital copy is taken in use. The password is not written; it stays in env.
void writeLoginSettings(const bench::Env& env)
{
    const db::ConnectionInfo& i = env.info;
    if (i.engine == db::Engine::SQLite) {
        platform::setSetting(QStringLiteral("Login/Engine"), QStringLiteral("sqlite"));
        platform::setSetting(QStringLiteral("Login/Path"), i.path);
    } else {
        platform::setSetting(QStringLiteral("Login/Engine"), QStringLiteral("postgresql"));
        platform::setSetting(QStringLiteral("Login/Host"), i.host);
        platform::setSetting(QStringLiteral("Login/Port"), i.port);
        platform::setSetting(QStringLiteral("Login/Database"), i.database);
        platform::setSetting(QStringLiteral("Login/User"), i.user);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the QApplication is constructed, so this must come first.
    // The offscreen plugin needs no display; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::keepFreedMemory();   // as the program does
    QCoreApplication::setApplicationName(QStringLiteral("Inventory"));

    QList<db::ConnectionInfo> engines;
    QStringList wanted;
    int repeat = 5;
    server::DemoOptions size{50000, 30, {}};
    QString pgDatabase;
    bool keep = false;
    bool memory = false;
    QString memoryCase;   // the one memory case this process measures
    bool cpu = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read it as an option. At the end of the list it gives an empty string: a trailing
        // --repeat becomes 0 and is refused below.
        auto next = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        QString error;
        if (a == QLatin1String("--sqlite")) {
            db::ConnectionInfo info;
            info.engine = db::Engine::SQLite;
            info.path = QDir::current().absoluteFilePath(next());
            // Each --sqlite or --pg adds an entry, so engines run in the order of the command
            // line.
            engines << info;
        } else if (a == QLatin1String("--pg")) {
            db::ConnectionInfo info;
            if (!parsePg(next(), info, error)) return fail(error);
            engines << info;
        } else if (a == QLatin1String("--pg-db")) {
            // Only remembered here and applied when the engines are run, so it may stand before or
            // after --pg, and it wins over a dbname= given there.
            pgDatabase = next();
        } else if (a == QLatin1String("--cases")) {
            wanted = next().split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (a == QLatin1String("--repeat")) {
            repeat = next().toInt();
        } else if (a == QLatin1String("--items")) {
            size.items = next().toInt();
        } else if (a == QLatin1String("--locations")) {
            size.locations = next().toInt();
        } else if (a == QLatin1String("--cpu")) {
            cpu = true;
        } else if (a == QLatin1String("--keep")) {
            keep = true;
        } else if (a == QLatin1String("--memory")) {
            memory = true;
        } else if (a == QLatin1String("--memory-case")) {
            memoryCase = next();
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::cout << kUsage;
            return 0;
        } else if (a == QLatin1String("--list")) {
            // Answers during parsing, before the check for a database, so --list needs no engine
            // named. Options after it are not looked at.
            for (const bench::Case& c : bench::registry()) {
                std::cout << c.name.toStdString() << "  (" << c.note.toStdString() << ")";
                if (!c.reason.isEmpty()) std::cout << "  not judged by its ratio: " << c.reason.toStdString();
                std::cout << "\n";
            }
            return 0;
        } else {
            return fail(QStringLiteral("unknown option %1").arg(a));
        }
    }
    // The checks wait until the whole command line is read, so the order of the options does not
    // matter.
    if (engines.isEmpty()) return fail(QStringLiteral("name a database: --sqlite PATH and/or --pg CONNINFO"));
    if (repeat < 1) return fail(QStringLiteral("--repeat takes a whole number above 0"));
    const QString problem = server::demoOptionsProblem(size);
    if (!problem.isEmpty()) return fail(problem);
    if (memory) {
        // Each case in a process of its own, on every engine named.
        std::printf("%-28s %-10s\n", "memory case", "engine");
        // The children write to the same standard output, so the heading still in this process's
        // buffer must go out first or it could appear after their rows.
        std::fflush(stdout);
        int failed = 0;
        for (const bench::MemoryCase& c : bench::memoryCases()) {
            if (!wanted.isEmpty() && !wanted.contains(c.name, Qt::CaseInsensitive)) continue;
            QStringList childArgs = args.mid(1);
            // Without this the child would see --memory and start children of its own, without
            // end. The arguments "--sqlite a.db --memory" become "--sqlite a.db --memory-case"
            // followed by the case's name.
            childArgs.removeAll(QStringLiteral("--memory"));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), childArgs << QStringLiteral("--memory-case") << c.name);
            // Waits without a time limit, so the cases are measured one after another. A child
            // that could not be started counts as failed, like one that exits with a code other
            // than 0.
            if (!child.waitForFinished(-1) || child.exitCode() != 0) ++failed;
        }
        return failed ? 1 : 0;
    }
    const bench::MemoryCase* measured = nullptr;
    if (!memoryCase.isEmpty()) {
        for (const bench::MemoryCase& c : bench::memoryCases())
            if (c.name.compare(memoryCase, Qt::CaseInsensitive) == 0) measured = &c;
        if (!measured) return fail(QStringLiteral("no memory case %1").arg(memoryCase));
        // The child also receives the parent's --cases, whose names may be memory cases. Looked up
        // among the timed cases below, they would be refused as unknown.
        wanted.clear();
    }
    std::vector<const bench::Case*> cases;
    // Keeps the order given on the command line; a name given twice runs twice. Case and
    // surrounding spaces are ignored.
    for (const QString& w : wanted) {
        auto it = std::find_if(bench::registry().begin(), bench::registry().end(),
                               [&](const bench::Case& c) { return c.name.compare(w.trimmed(), Qt::CaseInsensitive) == 0; });
        if (it == bench::registry().end()) return fail(QStringLiteral("no case %1 (--list names them)").arg(w));
        cases.push_back(&*it);
    }
    if (wanted.isEmpty())
        for (const bench::Case& c : bench::registry()) cases.push_back(&c);

    // The bench's own settings: the login's database, the cipher of its user, the data folder.
    QTemporaryDir work;
    work.setAutoRemove(!keep);
    if (keep) std::cout << "work folder: " << work.path().toStdString() << "\n";
    // Set before the first setSetting call below, so that the bench's settings file is named by
    // the time something is written. The file lies in the work folder and goes with it unless
    // --keep is given.
    qputenv("INVENTORY_SETTINGS_FILE", QDir(work.path()).filePath(QStringLiteral("settings.ini")).toLocal8Bit());
    platform::setSetting(QStringLiteral("Login/CipherKey"), QStringLiteral("INVENTORYBENCHKEY"));
    platform::setSetting(QStringLiteral("Login/CipherStart"), 101);
    platform::setSetting(QStringLiteral("Paths/DataFolder"), QDir(work.path()).filePath(QStringLiteral("data")));
    ui::ScriptedUi scripted;
    // The installed pointer refers to a local of main, so both ways out of the run below install
    // nullptr before returning.
    ui::install(&scripted);

    if (!measured)
        std::printf("%-28s %-10s %11s %11s %8s %5s  %s\n", "case", "engine", cpu ? "project cpu" : "project ms", cpu ? "bare cpu" : "bare ms",
                    "ratio", "load", "one run");
    int failed = 0;
    try {
        // A copy of the list's entry, so putting in the name from --pg-db leaves the list as
        // parsed.
        for (db::ConnectionInfo info : engines) {
            if (info.engine == db::Engine::PostgreSQL && !pgDatabase.isEmpty()) info.database = pgDatabase;
            bench::Env env;
            env.info = info;
            env.workFolder = work.path();
            env.userId = QStringLiteral("BENCH");
            env.password = QStringLiteral("bench");
            // The order matters from here: the hospital must exist before the login, and the
            // additions run on it while logged in. Then the state of both sides is dropped, the
            // timed cases move to their copy, and settings and login are done again for the
            // database now in env.
            bench::prepareHospital(env, size);
            writeLoginSettings(env);
            env.login();
            for (const auto& add : bench::hospitalAdditions()) add(env);
            bench::bare::forget();
            modInventory::resetProgramState();
            if (!measured) bench::useHospitalCopy(env);   // a memory case only reads
            writeLoginSettings(env);
            env.login();
            if (measured) {
                bench::measureMemory(env, *measured);
                bench::bare::forget();
                modInventory::resetProgramState();
                bench::dropHospitalCopy(env);
                // A memory case ends its turn on this engine here, after the same clearing as at
                // the end of the timed cases.
                continue;
            }
            for (const bench::Case* c : cases) {
                std::vector<double> project, bare;
                // Inside the loop over the cases, so an exception costs only this case on this
                // engine. Its finished runs are dropped and no median is printed.
                try {
                    for (int r = 0; r < repeat; ++r) {
                        // Each run goes before, program side, after, bare side, afterBare. The
                        // hooks lie outside the two timed spans, so their work is not counted.
                        // Alternating the sides lets a slow spell of the machine fall on both
                        // rather than on one.
                        if (c->before) c->before(env);
                        double t = now(cpu);
                        runProgramSide(*c, env);
                        project.push_back(now(cpu) - t);
                        if (c->after) c->after(env);
                        t = now(cpu);
                        runBareSide(*c, env);
                        bare.push_back(now(cpu) - t);
                        if (c->afterBare) c->afterBare(env);
                        scripted.clear();
                    }
                } catch (const std::exception& e) {
                    // A case that fails is said in its row; the others still run, and the
                    // program's exit says a case failed.
                    std::printf("%-28s %-10s FAILED: %s\n", qPrintable(c->name), qPrintable(env.engineName()), qPrintable(describe(e)));
                    std::fflush(stdout);
                    scripted.clear();
                    ++failed;
                    continue;
                }
                const double p = median(project), b = median(bare);
                const QString note = c->reason.isEmpty() ? c->note : c->note + QStringLiteral(" -- not judged by its ratio: ") + c->reason;
                // The bare time is raised to at least 0.001 ms, so a reading of 0 cannot divide by
                // zero. Medians of 12 and 8 print 1.5x; a '*' right after the x marks a case not
                // judged by its ratio.
                std::printf("%-28s %-10s %11.2f %11.2f %7.1fx%s%5.1f  %s\n", qPrintable(c->name), qPrintable(env.engineName()), p, b,
                            p / std::max(b, 1e-3), c->reason.isEmpty() ? " " : "*", loadAverage(), qPrintable(note));
                std::fflush(stdout);
            }
            bench::bare::forget();
            modInventory::resetProgramState();
            bench::dropHospitalCopy(env);
        }
    } catch (const std::exception& e) {
        // Reached when something outside a single case throws, such as preparing the hospital or
        // logging in. That ends the run for the remaining engines too, with exit code 2.
        bench::bare::forget();
        modInventory::resetProgramState();
        ui::install(nullptr);
        return fail(describe(e));
    }
    ui::install(nullptr);
    // Rows that failed were already printed among the results; this adds their number over all
    // engines on standard error and makes the exit code 1.
    if (failed > 0) {
        std::fprintf(stderr, "inventory-bench: %d case(s) failed\n", failed);
        return 1;
    }
    return 0;
}
