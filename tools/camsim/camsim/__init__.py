"""Camera simulator: one process that plays many network cameras.

Each simulated camera has its own hardware address, IPv4 address, ports,
firmware version, capability profile, users and configuration store, and
answers the camera's side of the protocols a client uses:

- ``udp``: discovery requests on UDP port 60005 (multicast group
  239.255.255.239 and broadcast), answered to the group on port 60002, and
  configuration commands sent by broadcast and addressed by hardware address;
- ``http``: the CGI interface (login, keep-alive, logout, configuration reads
  and writes, ability queries, device commands, file transfer);
- ``binary`` and ``rtsp`` (optional modules): talk-back and firmware upload
  over the binary TCP packets, and live video over RTSP.

``model`` holds the cameras and the simulator object that ties the services
together; ``control`` is the JSON control interface that tests use to read
request logs and switch faults on and off.
"""
