#pragma once
// The media library cached per key (the category and the search text as typed), never released;
// only the screen's refresh reloads a key.
#include "models/medialibraryitem.h"
#include "platform/state.h"

#include <QHashFunctions>
#include <optional>

struct MediaLibraryKey {
    std::optional<QString> category;
    QString q;
    friend bool operator==(const MediaLibraryKey &, const MediaLibraryKey &) = default;
};

size_t qHash(const MediaLibraryKey &key, size_t seed = 0) noexcept;

extern const state::FutureFamily<MediaResult, MediaLibraryKey> mediaLibraryProvider;
