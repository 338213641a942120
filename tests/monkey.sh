#!/usr/bin/env bash
# The long monkey run: ten minutes on the map form in the sanitizer build,
# with a new seed (or the one given). ./tests/monkey.sh [SECONDS] [SEED]
exec "$(dirname "$0")/../make.sh" monkey "$@"
