"""vyr-key-catalogue: the offline analyser run in batches on a Dask cluster."""
