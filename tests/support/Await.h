#pragma once

#include <QEventLoop>
#include <exception>
#include <optional>
#include <qcorotask.h>

// Runs a task to its end in a nested event loop and returns its result or rethrows its failure
// (QCoro's own waitFor never returns when the task throws).
namespace marevo::test {

namespace detail {
template<typename T>
QCoro::Task<> run(
    QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        result.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> runVoid(QCoro::Task<> task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

template<typename T> T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<T> result;
    detail::run(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void await(QCoro::Task<> &&task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    detail::runVoid(std::move(task), error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

} // namespace marevo::test
