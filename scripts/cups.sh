#!/bin/sh
# Makes sure the print system the tests print to is there: the CUPS
# scheduler running and a "PDF" queue of printer-driver-cups-pdf, which
# writes each job as a PDF file into the submitting user's ~/PDF, as the
# default destination. Wine lists the CUPS queues through libcups and makes
# the default one the "device" of its WIN.INI [windows] section. Safe to run
# again; without root (and without sudo) it only says what is missing.
#
# Usage: scripts/cups.sh
set -eu

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
  command -v sudo >/dev/null 2>&1 || SUDO=
else
  SUDO=
fi

# `lpstat -r` exits 0 whether or not the scheduler runs; only its words tell.
running() {
  lpstat -r 2>/dev/null | grep -q '^scheduler is running'
}

if ! running; then
  # Without a service manager the scheduler is started directly; it goes to
  # the background by itself.
  $SUDO /usr/sbin/cupsd >/dev/null 2>&1 || true
  i=0
  while ! running; do
    i=$((i + 1))
    if [ "$i" -gt 50 ]; then
      echo "cups: the CUPS scheduler did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
fi

if ! lpstat -p PDF >/dev/null 2>&1; then
  echo "cups: adding the PDF queue"
  $SUDO lpadmin -p PDF -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -E
fi
if ! lpstat -d 2>/dev/null | grep -q ': PDF$'; then
  $SUDO lpadmin -d PDF
fi
