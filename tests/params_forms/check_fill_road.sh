#!/usr/bin/env bash
# The fill road: a form fills its controls only inside a LoadingScope or a
# FillScope (forms/cameraform_watch.h), which settle what each control shows "as
# read" whether or not it signalled. A raw signal block in a form's code
# would fill a control behind the change watch's back, so none is allowed
# in the forms and pages; a line that blocks the signals of something that
# is no form's control says so with "not a form's control".
set -euo pipefail
top="${1:?usage: check_fill_road.sh <source dir>}"
bad=$(grep -rnE 'QSignalBlocker[[:space:]]+[A-Za-z_]|blockSignals\(' \
        "$top/forms" "$top/params" --include='*.cpp' --include='*.h' \
      | grep -v "not a form's control" \
      | grep -v '^[^:]*forms/cameraform_watch\.h:' || true)
if [ -n "$bad" ]; then
    echo "Signals blocked outside the fill road (use CameraForm::FillScope):"
    echo "$bad"
    exit 1
fi
echo "fill road: no raw signal block in forms/ and params/"
