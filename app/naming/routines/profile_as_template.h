#pragma once

#include "app/db/tables/pipeline_templates_triggers.h"
#include "app/db/tables/rename_profiles.h"

namespace vlx {

// A rename profile offered to pipelines as a ready-made template whose one
// step runs that profile. Its id is -(profile id) - 1000, so it never clashes
// with a stored template (ids above 0) and the pipeline side maps any id below
// -999 back to its profile.
PipelineTemplate profileAsTemplate(const RenameProfile& profile);

// The profile's own words in the description of such a template: without the
// sentence that presents the template as a one-step action, which stops being
// true once steps are added (empty when the profile has no description).
QString profileOwnDescription(const QString& templateDescription);

}  // namespace vlx
