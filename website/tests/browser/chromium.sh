#!/bin/sh
# Starts Debian's Chromium (or $CHROMIUM_PATH) with every --disable-features list it is given joined into
# one: Chromium reads only the last, and Playwright passes its own list before the tests' one.
features=
for arg do
    shift
    case $arg in
    --disable-features=*) features=${features:+$features,}${arg#--disable-features=} ;;
    *) set -- "$@" "$arg" ;;
    esac
done
exec "${CHROMIUM_PATH:-/usr/bin/chromium}" "$@" ${features:+"--disable-features=$features"}
