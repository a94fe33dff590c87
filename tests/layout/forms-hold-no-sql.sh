#!/bin/sh
# The forms of the settings dialogs and of the reports bind widgets: the SQL texts and
# procedure names of a feature stand in its store beside the form. Every database
# object of the venue begins with KQ_, and the SQL texts begin with their verb; the
# check names each line of a form file that has one. Argument: the source tree.
cd "$1" || exit 2
if grep -nE 'KQ_|\b(SELECT|UPDATE|INSERT|DELETE|EXEC)\b|"[[:space:]]*(select|exec|update|insert|delete) ' \
    src/settings/Unit*Form.* src/reports/Unit*Form.*; then
    echo "a form file holds SQL text or a procedure name: move it to the feature's store" >&2
    exit 1
fi
