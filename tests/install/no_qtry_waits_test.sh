#!/usr/bin/env bash
# The tests run under gtest, which never reads QtTest's own result: a QTRY_
# wait that runs out there reports nothing and the test passes. Waits go
# through QTest::qWaitFor under an assertion instead.
set -euo pipefail
source_dir="$1"
if found="$(grep -rnE '\bQTRY_[A-Z_]+\(' "$source_dir/tests" --include='*.cpp' --include='*.h')"; then
  printf 'QTRY_ waits cannot fail under gtest; use ASSERT_TRUE(QTest::qWaitFor(...)):\n%s\n' "$found"
  exit 1
fi
echo "no QTRY_ wait under tests/"
