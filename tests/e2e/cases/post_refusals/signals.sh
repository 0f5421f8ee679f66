# vorlpost ended by SIGINT, SIGTERM and SIGHUP while it writes: no temporary file is left, and no
# G-code under the target name. The CL data is one long spiral, so the post is still running
# when its temporary file appears and the signal is sent.
printf '1 5 3 0 0 0\n!spiral 2 1000000\n3 2 35\n' >spiral.txt
"$BIN/clmake" spiral.txt spiral.CLF
for signal in INT TERM HUP; do
  mkdir out
  # A job started by a shell without job control ignores SIGINT: it gets the default back.
  env --default-signal=INT "$BIN/vorlpost" --feed 100 --output out/spiral.ngc spiral.CLF &
  post=$!
  for _ in $(seq 2000); do
    [ -n "$(ls -A out)" ] && break
    sleep 0.005
  done
  kill -$signal $post
  { wait $post; } 2>/dev/null
  status=$?
  echo "SIG$signal: status $status, left in the folder: $(ls -A out | sed 's/\.spiral\.ngc\......./the temporary file/' | tr '\n' ' ')"
  rm -rf out
done
