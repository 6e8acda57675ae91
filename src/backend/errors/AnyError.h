#pragma once

#include <QString>

#include <exception>

// Any failure held as a value: the exception that was thrown, kept so that it can be shown, inspected
// by type and thrown again unchanged.
class AnyError {
public:
    explicit AnyError(std::exception_ptr exception);
    // The exception being handled; call only inside a catch block.
    static AnyError current();
    template <class E>
    static AnyError of(E error)
    {
        return AnyError(std::make_exception_ptr(std::move(error)));
    }

    QString toString() const { return _text; }
    QString typeName() const { return _typeName; }
    // Where the error was created, when it carries that; empty otherwise.
    QString stackTrace() const { return _stackTrace; }

    // The held exception as E, or nullptr when it is of another type. Valid while this value lives.
    template <class E>
    const E* as() const
    {
        try {
            std::rethrow_exception(_exception);
        } catch (const E& error) {
            return &error;
        } catch (...) {
            return nullptr;
        }
    }

    [[noreturn]] void rethrow() const { std::rethrow_exception(_exception); }
    std::exception_ptr exception() const { return _exception; }

private:
    std::exception_ptr _exception;
    QString _text;
    QString _typeName;
    QString _stackTrace;
};
