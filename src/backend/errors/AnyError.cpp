/*
 * Rethrows the exception once at construction to learn its type and copies out the texts, so later
 * reads of them need no throw.
 */
#include "AnyError.h"

#include "AppException.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

AnyError::AnyError(std::exception_ptr exception) : _exception(std::move(exception))
{
    try {
        // AppException is itself a std::exception, so its handler has to come first or its own
        // type name and stack trace would be lost.
        std::rethrow_exception(_exception);
    } catch (const AppException& error) {
        _text = error.toString();
        _typeName = error.typeName();
        _stackTrace = error.stackTrace();
    } catch (const std::exception& error) {
        _text = QString::fromUtf8(error.what());
        _typeName = QString::fromStdString(boost::core::demangle(typeid(error).name()));
    } catch (...) {
        _text = QStringLiteral("unknown error");
        _typeName = QStringLiteral("unknown");
    }
}

AnyError AnyError::current()
{
    return AnyError(std::current_exception());
}
