// The texts of a file row's name cells: the names (UTF-8 bytes on disk) and the tag a proposed
// name comes from.
#pragma once

#include "core/batch/proposed_name.h"

#include <QFile>
#include <QString>

#include <string>

inline QString FileNameText(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// "v1", "v2", or empty for a file that keeps its name.
inline QString NameTagText(brindlex::NameTag tag) {
    switch (tag) {
    case brindlex::NameTag::Id3v1: return QStringLiteral("v1");
    case brindlex::NameTag::Id3v2: return QStringLiteral("v2");
    default: return {};
    }
}
