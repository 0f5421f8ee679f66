#!/usr/bin/env bash
# Runs the programs on a file system that really fills up (a small tmpfs), where a write fails
# part way instead of at once as on /dev/full: Section 2's CL data file stops at the first
# record that does not fit, Section 1 removes a canon it could not write whole, ORBISCO reports
# the picture and the PPLOT.TEM lines it lost, and a console sent there ends with status 1.
# Mounting needs root; otherwise (or when the mount is refused) the test is skipped (77).
set -u
bin_dir=$1 dump=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: mounting a small tmpfs needs root"; exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-full.XXXXXX")
disk=$work/disk
mkdir "$disk"
if ! mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
  rmdir "$disk"; rm -rf "$work"
  echo "skipped: a tmpfs could not be mounted here"; exit 77
fi
trap 'umount "$disk"; rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC VORL_DISPLAY=headless
unset DISPLAY WAYLAND_DISPLAY
status=0
fail() { echo "FAILED: $*"; status=1; }
# Leaves exactly the given number of bytes free on the disk.
leave_free() {
  rm -f "$disk/filler"
  local avail
  avail=$(df --output=avail -B1 "$disk" | tail -1)
  if [ "$avail" -gt "$1" ]; then
    head -c $((avail - $1)) /dev/zero >"$disk/filler"
  fi
}
count() { grep -c -- "$1" "$2"; }

# --- Section 2: arcs of many points (large records) and then small ones. -----------------
cd "$work" || exit 2
{
  echo "CIR/C1=0,0,50"
  echo "CUTR/2"
  echo "FROM/60,0,0"
  # Three short moves first: the arc record that fails then finds about 1000 bytes left, room
  # for the small records that follow (checked below).
  for i in 1 2 3; do echo "GTO/60,$i,0"; done
  for i in $(seq 1 30); do echo "ARC/0.0005,CCW,PRE,360,OUT,C1"; done
  for i in $(seq 1 400); do echo "GTO/$i,1,0"; done
  echo "FIN"
} >"$disk/part.src"
"$bin_dir/vorlsec1" "$disk/part.src" >sec1.out || fail "Section 1 did not run"
"$bin_dir/vorlsec2" "$disk/part.PRO" </dev/null >sec2.out 2>&1
sec2_status=$?
[ "$sec2_status" -eq 1 ] || fail "Section 2 ended with $sec2_status, not 1"
[ "$(count 'CL FILE WRITE FAILED' sec2.out)" -eq 2 ] || fail "CL FILE WRITE FAILED not reported exactly twice"
[ "$(count 'CONTINUE?' sec2.out)" -eq 1 ] || fail "not one CONTINUE? pause"
grep -q '^                    \*\*\*\*\*\* CL DATA FILE IS INCOMPLETE \*\*\*\*\*\*$' sec2.out || fail "no incomplete line"
grep -q '^Return code 1$' sec2.out || fail "no Return code 1"
"$dump" "$disk/part.CLF" >clf.txt 2>&1 || fail "the CL data file does not decode: $(tail -1 clf.txt)"
grep -q 'SUBTYPE=35' clf.txt && fail "the incomplete CL data file has an end record"
# The records are numbered 1, 2, ... n without a gap, and n is the last record listed.
seqs=$(sed -n 's/.* SEQ=\([0-9]*\) .*/\1/p' clf.txt)
n=$(echo "$seqs" | wc -l)
[ "$n" -gt 10 ] || fail "only $n records were written"
[ "$seqs" = "$(seq 1 "$n")" ] || fail "the sequence numbers have a gap"
last_listed=$(grep -E '^ +[0-9]+ +[0-9]+ ' sec2.out | tail -1 | awk '{print $1}')
[ "$last_listed" = "$n" ] || fail "last listed record $last_listed, last in the file $n"
# The failure came at an arc (ISN 7 to 36, records of many points) with 400 small motions
# still to come, and the disk's last page kept room for some of them: what used to leave a hole.
failed_isn=$(sed -n 's/^ \*\*\*\* ERROR #  1; ISN # *\([0-9]*\) \*\*\*\* CL FILE WRITE FAILED$/\1/p' sec2.out)
[ -n "$failed_isn" ] && [ "$failed_isn" -ge 7 ] && [ "$failed_isn" -le 36 ] || fail "the first failure at ISN '$failed_isn', not at an arc"
last_isn=$(sed -n 's/.* ISN=\([0-9]*\)$/\1/p' clf.txt | sort -n | tail -1)
[ "$last_isn" -le "$failed_isn" ] || fail "records of ISN $last_isn were written after the failure at ISN $failed_isn"
size=$(stat -c %s "$disk/part.CLF")
left=$(( (size + 4095) / 4096 * 4096 - size ))
[ "$left" -ge 30 ] || fail "the case no longer leaves room for a small record ($left bytes): change the number of short moves"
echo "Section 2: $n records written, the write at ISN $failed_isn failed, nothing after it"
rm -f "$disk"/part.*

# --- Section 1: the canon does not fit, the program data does. ---------------------------
{
  for i in $(seq 0 199); do echo "PNT/P$i=$i,1,0"; done
  for i in $(seq 0 99); do echo "PNT/Q$i=$i,2,0"; done
  echo "GTO/P1"
  echo "FIN"
} >"$work/canon.src"
cp "$work/canon.src" "$disk/canon.src"
leave_free 4096
"$bin_dir/vorlsec1" "$disk/canon.src" >sec1.out 2>&1
sec1_status=$?
[ "$sec1_status" -eq 1 ] || fail "Section 1 ended with $sec1_status, not 1"
grep -q '^                    \*\*\* UNABLE TO WRITE CANON DATA FILE \*\*\*$' sec1.out || fail "no canon write message"
grep -q 'UNABLE TO OPEN CANON' sec1.out && fail "the canon reported as not opened"
[ -e "$disk/canon.CAN" ] && fail "the partial canon data file was left"
[ -s "$disk/canon.PRO" ] || fail "no program data file"
echo "Section 1: canon not written, removed; program data complete"
rm -f "$disk"/canon.* "$disk/filler"

# --- ORBISCO on a full disk: the picture and PPLOT.TEM. ---------------------------------
"$bin_dir/vorlsec1" "$work/canon.src" >/dev/null
"$bin_dir/vorlsec2" "$work/canon.PRO" >/dev/null </dev/null
leave_free 0
(cd "$disk" && printf '\n\n' | "$bin_dir/ORBISCO" "$work/canon.CLF" /SC0.05 >"$work/plot.out" 2>&1)
plot_status=$?
[ "$plot_status" -eq 1 ] || fail "ORBISCO ended with $plot_status, not 1"
grep -q '^ PICTURE NOT WRITTEN: PPLOT1.PNG (No space left on device)$' plot.out || fail "the picture failure not shown"
grep -q '^                    \*\*\*\*\* PICTURES NOT WRITTEN: 1 \*\*\*\*\*$' plot.out || fail "no lost pictures line"
grep -q '^                    \*\*\*\*\* PLOT PARAMETER FILE PPLOT.TEM NOT WRITTEN: No space left on device \*\*\*\*\*$' plot.out ||
  fail "no PPLOT.TEM line"
ls "$disk" | grep -q tmp && fail "a temporary picture was left"
[ -e "$disk/PPLOT1.PNG" ] && fail "a picture file was left"
echo "ORBISCO: the picture and PPLOT.TEM reported lost"

# --- A console listing sent to the full disk. -------------------------------------------
"$bin_dir/vorlsec1" "$work/canon.src" >"$disk/listing" 2>err.out
console_status=$?
[ "$console_status" -eq 1 ] || fail "Section 1 with a full console ended with $console_status"
[ "$(cat err.out)" = "vorlsec1: the console output could not be written" ] || fail "standard error: $(cat err.out)"
echo "console: reported on standard error, status 1"
exit $status
