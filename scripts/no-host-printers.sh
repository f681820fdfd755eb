# Sourced before any Wine process of a test's or a benchmark's prefix starts
# (fresh_wineprefix in common.sh, tests/wine-run.sh, bench/run*.sh), so that
# a test sees only the printers it installs itself.
#
# Wine copies the host's CUPS queues into the prefix, the CUPS default as the
# prefix's default printer: whenever winspool starts in a prefix where no
# running process has already done so, it adds the queues that libcups lists
# and deletes the copies of queues it no longer lists. No registry value turns
# this off. libcups takes its server from CUPS_SERVER before any client.conf,
# and when it cannot reach that server it lists nothing at all: no queue, no
# lpoptions destination (system-wide or in ~/.cups), no printer found on the
# network. A socket path under /dev/null can never exist. Printers that the
# tests install write to files and never ask CUPS.
#
# scripts/run.sh does not source this: the program lists the user's printers.
export CUPS_SERVER=/dev/null/no-print-server
