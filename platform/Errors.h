#pragma once

#include <stdexcept>
#include <string>

#include <QString>

// The few exception kinds our own code raises where the system raises.
class ETemprilError : public std::runtime_error
{
public:
    explicit ETemprilError(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    // The message as the system's own text.
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

// A text that does not convert to the asked type (numbers, dates, hexadecimal).
class EConvertError : public ETemprilError
{
public:
    using ETemprilError::ETemprilError;
};

// An XML file that does not parse or cannot be written.
class EXmlError : public ETemprilError
{
public:
    using ETemprilError::ETemprilError;
};

// A failure inside the cryptographic library.
class ECryptError : public ETemprilError
{
public:
    using ETemprilError::ETemprilError;
};

// A regular expression that does not compile, or a search that fails.
class ERegexError : public ETemprilError
{
public:
    using ETemprilError::ETemprilError;
};
