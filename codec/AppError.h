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

// Our own error numbers, each with its description in Chinese (the failures of the socket
// component have numbers and texts of their own, net/WinsockErrors.h).
namespace AppErr {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileLength = 59;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int CancelSelected = 32755;
inline constexpr int IndexOutOfBounds = 35600;

inline constexpr int Numbers[] = {InvalidProcedureCall, Overflow,       OutOfMemory,
                                  TypeMismatch,         FileNotFound,   BadFileLength,
                                  InvalidPropertyValue, CancelSelected, IndexOutOfBounds};

// The description of one of the numbers above; a number not listed reads "未知错误".
inline QString text(int number)
{
    switch (number) {
    case InvalidProcedureCall: return QStringLiteral("无效的过程调用或参数");
    case Overflow: return QStringLiteral("溢出");
    case OutOfMemory: return QStringLiteral("内存不足");
    case TypeMismatch: return QStringLiteral("类型不匹配");
    case FileNotFound: return QStringLiteral("文件未找到");
    case BadFileLength: return QStringLiteral("文件长度错误");
    case InvalidPropertyValue: return QStringLiteral("无效的属性值");
    case CancelSelected: return QStringLiteral("已选择“取消”");
    case IndexOutOfBounds: return QStringLiteral("索引超出范围");
    default: return QStringLiteral("未知错误");
    }
}
}

class AppError : public std::runtime_error {
public:
    // One of our own errors, with its description from AppErr::text().
    explicit AppError(int number) : AppError(number, AppErr::text(number)) {}
    AppError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), Number(number), Description(description) {}
    int Number;
    QString Description;
};

[[noreturn]] inline void raiseOverflow() { throw AppError(AppErr::Overflow); }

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
    } catch (const std::bad_alloc &) {
        try { std::forward<G>(onFailure)(AppErr::OutOfMemory, AppErr::text(AppErr::OutOfMemory)); } catch (...) {}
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
