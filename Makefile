# make run   installs what is missing, builds and opens the window
# make test  installs what is missing, builds and runs every test
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps test-deps clean

run: deps build
	$(BUILD_DIR)/app/vantrel

test: test-deps build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

build:
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	bash scripts/install-deps.sh build

test-deps:
	bash scripts/install-deps.sh build test

clean:
	rm -rf $(BUILD_DIR)
