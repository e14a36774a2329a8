#pragma once

#include "app/db/stored_word.h"

#include <QtGlobal>

#include <utility>

namespace vlx {

// The statuses of a Switching Yard item (media_items.status). What each one
// means to the user, and what may happen to an item in it, is the Yard's
// (app/yard/media_item_status.h).
enum class YardStatus : quint8 {
    Pending,
    Processing,
    Ready,
    LocalReady,
    Review,
    Ambiguous,
    Unsure,
    NoAction,
    Duplicate,
    VersionConflict,
    Error,
    Conflict,
    // A bookkeeping row for a related file, never an item of the Yard.
    Sidecar,
    // A text none of the others is: shown as it is, never approved or renamed.
    Unrecognised,
};

inline constexpr std::pair<YardStatus, const char*> kYardStatusWords[] = {
    {YardStatus::Pending, "Pending"},     {YardStatus::Processing, "Processing..."},
    {YardStatus::Ready, "Ready"},         {YardStatus::LocalReady, "Local Ready"},
    {YardStatus::Review, "Review"},       {YardStatus::Ambiguous, "Ambiguous"},
    {YardStatus::Unsure, "Unsure"},       {YardStatus::NoAction, "No Action"},
    {YardStatus::Duplicate, "Duplicate"}, {YardStatus::VersionConflict, "Version Conflict"},
    {YardStatus::Error, "Error"},         {YardStatus::Conflict, "Conflict"},
    {YardStatus::Sidecar, "Sidecar"},
};

constexpr StoredWords<YardStatus> storedWords(YardStatus) {
    return kYardStatusWords;
}

// The item types of the Yard (media_items.type).
enum class YardItemType : quint8 {
    Tv,
    Movie,
    Photo,
    HomeVideo,
    // Could not tell a film from a series.
    Unknown,
    // A text none of the others is: neither TV nor a film.
    Unrecognised,
};

inline constexpr std::pair<YardItemType, const char*> kYardItemTypeWords[] = {
    {YardItemType::Tv, "TV"},           {YardItemType::Movie, "Movie"},
    {YardItemType::Photo, "Photo"},     {YardItemType::HomeVideo, "HomeVideo"},
    {YardItemType::Unknown, "Unknown"},
};

constexpr StoredWords<YardItemType> storedWords(YardItemType) {
    return kYardItemTypeWords;
}

using StoredYardStatus = StoredWord<YardStatus>;
using StoredYardItemType = StoredWord<YardItemType>;

}  // namespace vlx
