# Sourced by the tests that need a tool outside the build. Without it a test is skipped
# (exit 77) on a developer's machine, but fails under CI=true, where a skip would pass unseen.
#   missing_tool "what is missing and how to get it"
missing_tool() {
  if [ "${CI:-}" = true ]; then
    echo "$1 (CI=true: a missing tool fails the test)" >&2
    exit 1
  fi
  echo "skipped: $1" >&2
  exit 77
}
