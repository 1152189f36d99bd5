#pragma once
// Errors raised by the program's routines, and the three ways handlers deal with them.
//
// A routine that cannot do its job throws AppError (a number and a description).
// Handlers then follow one of three styles:
//   * each step guarded on its own:   resumeNext([&]{ ...one step... });
//   * one guard for the whole routine: guardRoutine([&]{ ... }, onFailure);
//   * our own choice where the behaviour is left open: explicit try/catch in place.
// No exception may leave a Qt slot or event handler; every handler body uses one of these.

#include <QString>
#include <QtGlobal>
#include <new>
#include <stdexcept>
#include <utility>

class AppError : public std::runtime_error {
public:
    AppError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), Number(number), Description(description) {}
    int Number;
    QString Description;
};

// Common error numbers.
namespace AppErr {
inline constexpr int Overflow = 6;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileLength = 59;
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int OutOfMemory = 7;
inline constexpr int CancelSelected = 32755;
}

[[noreturn]] inline void raiseOverflow() { throw AppError(AppErr::Overflow, QStringLiteral("Overflow")); }

// The guards below take our own AppError and running out of memory. Any other exception is
// a bug: debug builds stop on it, release builds treat it as a failure of the step, since
// no exception may leave a handler.
inline void unexpectedException() noexcept
{
    Q_ASSERT_X(false, "guard", "an exception other than AppError or std::bad_alloc");
}

// Runs one step; a failure of it is swallowed and the caller goes on with the next step.
// Returns whether the step completed.
template <class F>
bool resumeNext(F &&step) noexcept
{
    try {
        std::forward<F>(step)();
        return true;
    } catch (const AppError &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    } catch (...) {
        unexpectedException();
        return false;
    }
}

// Runs a whole routine; the first failure ends it and runs onFailure (which must not throw).
template <class F, class G>
void guardRoutine(F &&routine, G &&onFailure) noexcept
{
    try {
        std::forward<F>(routine)();
    } catch (const AppError &e) {
        try { std::forward<G>(onFailure)(e.Number, e.Description); } catch (...) {}
    } catch (const std::bad_alloc &e) {
        try { std::forward<G>(onFailure)(-1, QString::fromLocal8Bit(e.what())); } catch (...) {}
    } catch (...) {
        unexpectedException();
        try { std::forward<G>(onFailure)(-1, QString()); } catch (...) {}
    }
}

// A routine whose failure ends it silently.
template <class F>
void guardRoutine(F &&routine) noexcept
{
    guardRoutine(std::forward<F>(routine), [](int, const QString &) {});
}
