#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/rename_profiles.h"
#include "app/naming/rules/rename_rule.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

// One of the rename profiles the program ships, before it is stored.
struct ReadyMadeProfile {
    QString name;
    QString description;
    QStringList extensions;
    QList<RenameRule> rules;
};

// The scene tags of "Clean Scene Tags" (resolution, codec, source, audio and
// release words in lower case). A tag counts only as a whole dot-, space-,
// dash- or underscore-separated word, so "atmosphere" is not "atmos" and
// "dvd" is not "dv"; from the first tag to the end of the stem all goes.
extern const QString kSceneTagPattern;

// The 21 ready-made profiles, in the order pickers list them.
const QList<ReadyMadeProfile>& readyMadeProfileDefinitions();

// A built-in rename profile row (id 0, not stored yet, not applied
// automatically) created and updated at `now`, its extensions and rules in
// their stored JSON forms.
RenameProfile makeReadyMadeProfile(const ReadyMadeProfile& definition, const QDateTime& now);

// Every ready-made profile as a row, in order.
std::vector<RenameProfile> readyMadeRenameProfiles(const QDateTime& now);

// Stores, in one transaction, each ready-made profile that no stored
// built-in profile carries the name of; stored ones are never overwritten.
// Yields the number stored.
DbResult<int> seedReadyMadeRenameProfiles(DbSession& session, const QDateTime& now);

}  // namespace vlx
